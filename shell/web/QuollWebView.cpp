/*
 * Sets the session cookies a page needs and then loads it with the shared bridge attached. Cookies
 * go only to a host of the maker's domain, and only after the address or the platform's base
 * address parses. `nAppId` is set for every page, and the four session cookies only while signed
 * in. All cookies are stored before `loadRequest`, so the first request already carries them.
 */
#include "shell/web/QuollWebView.h"

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/CurrentSession.h"
#include "common/util/MD5Addition.h"
#include "platform/core/Text.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/web/URL.h"
#include "shell/web/WebBridge.h"
#include "shell/web/WebDomainPolicy.h"
#include "shell/web/WebURLParseUtil.h"

// `proxy_` is built by its member initializer before this body runs, so the delegate is never
// null.
QuollWebView::QuollWebView() { setDelegate(proxy_); }

QuollWebView::QuollWebView(ui::Rect frame) : web::WebView(frame) { setDelegate(proxy_); }

void QuollWebView::loadPage(const std::string& address) {
    setCookieName("nAppId", "37", address);
    const auto& session = CurrentSession::sharedSession();
    if (session.isAuthenticated()) {
        setCookieName("CTID", core::asciiUppercased(MD5Addition::stringFromMD5("IOS-APP").value_or("")), address);
        setCookieName("AUTHKEY", session.AUTHKEY, address);
        setCookieName("OPID", session.OPID.value_or(""), address);
        setCookieName("JSESSIONID", session.JSESSIONID, address);
    }
    // `shared_from_this` needs the view to already be owned by a `std::shared_ptr` when `loadPage`
    // runs.
    proxy_->attachTo(std::static_pointer_cast<web::WebView>(shared_from_this()));
    proxy_->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
    proxy_->registerInterface(WebBridge::sharedBridge(), "OnlineShopInterface");
    // The loader escapes what a URL may not carry (blanks, non-ASCII) as UTF-8.
    loadRequest(web::URLRequest{address, {}, {}});
}

void QuollWebView::setCookieName(const std::string& name, const std::string& value, const std::optional<std::string>& url) {
    const auto domain = WebURLParseUtil::GetUrlDomainName(url && !url->empty() ? url : std::nullopt);
    const auto target = web::URL::parse(domain ? *domain : HTTPLogicDataBuilder::baseURL());
    // An address that does not parse, or a host outside the maker's domain, drops the cookie
    // silently.
    if (!target || !WebDomainPolicy::isMakerHost(target->host)) return;
    // Over https the session cookies never travel in the clear afterwards.
    const bool secure = target->scheme == "https";
    // `create` may refuse the values; then nothing is stored. With no expiry the cookie lasts for
    // this run only.
    if (const auto cookie = net::Cookie::create(name, value, target->host, "/", std::nullopt, secure)) {
        net::CookieStore::shared().setCookie(*cookie);
    }
}
