#include "sdk/core/QuollUtil.h"

#include <algorithm>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"

namespace {

// The captcha probe against `base`; the reply's body when `keepImage`.
bool probeCaptcha(const std::string& base, bool keepImage) {
    auto& state = KVRPToolConstants::getInstance();
    const std::string accessId = state.payAccessId.value_or("");
    const std::string accessType = state.payAccessType.value_or("");
    const auto escaped = [](std::string_view text) { return net::percentEscape(text, net::Escaping::unreserved); };
    auto request = net::HttpRequest::create(base + "/Captcha.jpg?accountid=" + escaped(CMQuollUtil::getUniqueStrByUUID()) +
                                            "&asid=" + escaped(accessId) + "&asty=" + escaped(accessType));
    request->setTimeOutSeconds(QuollUtil::kCaptchaTimeOutSeconds);
    request->startSynchronous();
    if (request->error()) return false;
    if (keepImage) state.codeImage = request->responseData();
    const auto flag = request->responseHeaders().value("show_" + accessId + "_" + accessType);
    return !(flag && core::intFromText(*flag) == 1);
}

}  // namespace

std::optional<std::filesystem::path> QuollUtil::getBundleFromCustomBundle() {
    return core::Bundle::mainBundle().pathForResource("vxcBundle.bundle");
}

std::shared_ptr<ui::Image> QuollUtil::imagesNamedFromCustomBundle(const std::string& name) {
    const auto bundle = getBundleFromCustomBundle();
    const auto file = bundle ? core::Sandbox::fileIn(*bundle, name) : std::nullopt;
    return file ? ui::Image::imageWithContentsOfFile(*file) : nullptr;
}

bool QuollUtil::isShowCode() {
    const auto& settings = core::Settings::shared();
    const bool topUp = core::intFromText(KVRPToolConstants::getInstance().payGameId.value_or("")) == 36;
    return probeCaptcha(settings.text(topUp ? "sdk.topUpApiHost" : "sdk.payWebHost"), true);
}

bool QuollUtil::isQuollOneCardPayShowCode() {
    return probeCaptcha(core::Settings::shared().text("sdk.cardServiceHost"), false);
}

namespace {

// The loading overlay is found by its type. It carries the tag 9999 too, but a server's card id can
// give a grid button that tag, so a lookup by tag could remove the button and leave the screen
// locked under the overlay.
class LoadingOverlay final : public ui::View {
public:
    using ui::View::View;
};

}  // namespace

void QuollUtil::startLoading(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto window = ui::Application::sharedApplication().keyWindow();
    const ui::Rect area = window ? window->bounds() : view->bounds();
    auto overlay = std::make_shared<LoadingOverlay>(ui::Rect{0, 0, area.width(), area.height()});
    overlay->tag = kLoadingTag;
    overlay->userInteractionEnabled = true;
    if (auto pattern = imagesNamedFromCustomBundle("load_back.png")) {
        auto backdrop = std::make_shared<ui::ImageView>(pattern);
        backdrop->setFrame(overlay->bounds());
        overlay->addSubview(backdrop);
    }
    auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->setFrame({0, 0, 40, 40});
    AutoLayoutUtil::centerViewTo(spinner, overlay);
    spinner->startAnimating();
    overlay->addSubview(spinner);
    view->addSubview(overlay);
}

void QuollUtil::stopLoading(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // The oldest overlay on this view goes, as one stop answers one start.
    const auto& shown = view->subviews();
    const auto found = std::find_if(shown.begin(), shown.end(), [](const std::shared_ptr<ui::View>& subview) {
        return dynamic_cast<const LoadingOverlay*>(subview.get()) != nullptr;
    });
    if (found == shown.end()) return;
    // A copy: leaving the view takes the overlay out of the list the iterator points into.
    const std::shared_ptr<ui::View> overlay = *found;
    overlay->removeFromSuperview();
}
