// The native side of the page bridge: a trusted page's "easy-js:" request (the input is what
// follows the scheme) decoded by the app's web view into a call of the bridge object and answered.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/web/URLRequest.h"
#include "shell/web/JSBridgeProxy.h"
#include "shell/web/QuollWebView.h"
#include "shell/web/WebAppServices.h"
#include "shell/web/WebBridge.h"

namespace {

// The app's side, answering nothing: what the bridge hands it is not under test here.
class SilentAppServices : public WebAppServices {
public:
    void quollVorndalinPay(const std::optional<std::string>&, const std::optional<std::string>&,
                           const std::optional<std::string>&, const std::optional<std::string>&,
                           const std::optional<std::string>&, const std::optional<std::string>&) override {}
    void event(const std::string&) override {}
    void presentShareSheet(ui::ViewController&, const ShareContent&) override {}
};

// A page on a host of the bridge's allow-list.
constexpr const char* kTrustedPage = "https://m.vorndal.example/shop/index.html";

struct Harness {
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    std::shared_ptr<SilentAppServices> services = std::make_shared<SilentAppServices>();
    std::shared_ptr<QuollWebView> view = std::make_shared<QuollWebView>();

    Harness() {
        core::RunLoop::main().setClock(clock);
        WebBridge::sharedBridge()->setAppServices(services);
        view->bridgeProxy()->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
        view->bridgeProxy()->registerInterface(WebBridge::sharedBridge(), "OnlineShopInterface");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    // As the page script's channel hands a call over: from the trusted page, in the trusted page.
    const web::URLRequest request{JSBridgeProxy::kScheme + std::string(reinterpret_cast<const char*>(data), size),
                                  kTrustedPage, kTrustedPage, true};
    (void)harness.view->bridgeProxy()->webView(*harness.view, request, web::NavigationType::Other);
    // Calls the bridge delayed (the app moving to the background) run before the next input.
    harness.clock->advance(1.0);
    core::RunLoop::main().runUntilIdle();
    return 0;
}
