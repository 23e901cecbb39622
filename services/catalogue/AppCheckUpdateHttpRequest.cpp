/*
 * Posts the installed apps' package names and version codes to the update list and reads the
 * answer as a data table of update records.
 */
#include "services/catalogue/AppCheckUpdateHttpRequest.h"

#include <vector>

#include "services/catalogue/StorePlatformHost.h"
#include "services/catalogue/TableRecords.h"

void AppCheckUpdateHttpRequest::GetLocalCanUpdateAppsWithBundleIdentifiers(
    const std::optional<std::string>& bundleIdentifiers, const std::optional<std::string>& versions) {
    // Rebuilt on each call, so a key left out now is not sent from an earlier call; with neither
    // text given, the body is an empty object.
    _reqPostDict = core::Value::object();
    if (bundleIdentifiers) _reqPostDict["cPackages"] = *bundleIdentifiers;
    if (versions) _reqPostDict["iVersioncodes"] = *versions;
    nocacheRequestWithURLResult(
        StorePlatformHost::baseURL() + "/store/platform/app/update/list", kTypePost,
        [this](const std::shared_ptr<DataTable>& table) {
            auto apps = TableRecords::read<CanUpdateAppInfo>(*table);
            tellDelegate([&](auto& delegate) { delegate.canUpdateAppListCallback(std::move(apps), std::nullopt); });
        },
        [this](const std::optional<core::Error>& error) {
            tellDelegate([&](auto& delegate) { delegate.canUpdateAppListCallback(std::nullopt, error); });
        });
}
