/*
 * Builds the store's addresses from settings read at each call, so a changed setting applies to
 * the next call.
 */
#include "platform/vendor/AppStoreLookup.h"

#include "platform/core/Settings.h"
#include "platform/net/Url.h"

namespace vendor {

std::string AppStoreLookup::lookupURL(const std::string& appId, const std::string& country) {
    // Both values are percent-escaped before being joined into the query.
    return core::Settings::shared().text("appStore.lookupHost") + "/lookup?id=" +
           net::percentEscape(appId, net::Escaping::strict) +
           "&country=" + net::percentEscape(country, net::Escaping::strict);
}

std::string AppStoreLookup::webPrefix() { return core::Settings::shared().text("appStore.webPrefix"); }

}  // namespace vendor
