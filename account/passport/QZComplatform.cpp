#include "account/passport/QZComplatform.h"

#include "common/session/XSDataCenter.h"
#include "platform/core/Value.h"

namespace {

QZComplatform::Presenter& presenter() {
    static QZComplatform::Presenter shared;
    return shared;
}

}  // namespace

void QZComplatform::setDebug(const std::string& debug) { XSDataCenter::getInstance().setIsDebug(core::boolFromText(debug)); }

void QZComplatform::PopCommonLoginViewWithGameId(const std::string& gameId,
                                                 const std::shared_ptr<ui::NavigationController>& navigationController,
                                                 const std::string& naviTitle, Complete complete) {
    if (const auto& show = presenter()) show(gameId, navigationController, naviTitle, std::move(complete));
}

void QZComplatform::setPresenter(Presenter presenter) { ::presenter() = std::move(presenter); }
