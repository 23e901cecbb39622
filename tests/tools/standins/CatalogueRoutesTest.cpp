// The catalogue's, the points wall's and the recommendations' requests, made by the app's own code,
// against the stand-ins.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/CurrentSession.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "services/catalogue/AccountPrivilegeHttpRequest.h"
#include "services/catalogue/ActivePrivilegeHttpRequest.h"
#include "services/catalogue/AppCheckUpdateHttpRequest.h"
#include "services/catalogue/AppDetailHttpRequest.h"
#include "services/catalogue/AppFeedBackHttpRequest.h"
#include "services/catalogue/AppListHttpRequest.h"
#include "services/catalogue/SearchHttpRequest.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

// Records what the last delegate callback delivered. Every callback bumps calls, which is what ask
// waits on. Each list callback keeps its earlier contents through value_or when the list is
// absent.
struct Heard : AppListHttpRequestDelegate,
               AppDetailHttpRequestDelegate,
               AppCheckUpdateHttpRequestDelegate,
               AppFeedBackHttpRequestDelegate,
               SearchHttpRequestDelegate,
               AccountPrivilegeHttpRequestDelegate,
               ActivePrivilegeHttpRequestDelegate {
    int calls = 0;
    std::vector<AppBriefInfo> apps;
    std::vector<CanUpdateAppInfo> updates;
    std::optional<AppDetailInfo> detail;
    std::vector<AccountOwnedPrivilege> privileges;
    // Shared by the feedback and privilege-purchase callbacks, which both report a bool outcome.
    bool done = false;
    // Every callback overwrites this, so it holds only the latest callback's error, including an
    // empty one.
    std::optional<core::Error> error;

    void appListCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                         const std::optional<core::Error>& e) override {
        ++calls, apps = list.value_or(apps), error = e;
    }
    void appCallback(const std::optional<AppDetailInfo>& app, const std::optional<core::Error>& e) override {
        // Unlike the list callbacks, detail is replaced outright, so an absent app resets it to
        // empty.
        ++calls, detail = app, error = e;
    }
    void canUpdateAppListCallback(const std::optional<std::vector<CanUpdateAppInfo>>& list,
                                  const std::optional<core::Error>& e) override {
        ++calls, updates = list.value_or(updates), error = e;
    }
    void AppFeedBackCallback(bool sent, const std::optional<core::Error>& e) override {
        ++calls, done = sent, error = e;
    }
    void SearchResultCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                              const std::optional<core::Error>& e) override {
        // Search writes into the same apps vector as the list callback. ask makes a fresh Heard
        // per request, so the two never mix.
        ++calls, apps = list.value_or(apps), error = e;
    }
    void AccountOwnedPrivilegesCallback(const std::optional<std::vector<AccountOwnedPrivilege>>& list,
                                        const std::optional<core::Error>& e) override {
        ++calls, privileges = list.value_or(privileges), error = e;
    }
    void ActivePrivilegeCallback(bool bought, const std::optional<core::Error>& e) override {
        ++calls, done = bought, error = e;
    }
};

class CatalogueRoutesTest : public standinstest::StandinsFixture {
protected:
    // Creates a request of the given type and sets a fresh Heard as its delegate. It lets start
    // issue the call, then spins the main run loop until a callback arrives or 10 seconds pass.
    template <typename Request, typename Start>
    std::shared_ptr<Heard> ask(Start start) {
        auto heard = std::make_shared<Heard>();
        auto request = HttpClientBase::create<Request>();
        request->setDelegate(heard);
        // heard is also returned, so the test keeps it after the local request pointer goes out of
        // scope.
        start(*request);
        // The wait's result is ignored. A timeout shows up as calls still at 0, and the caller's
        // checks on the empty fields then fail.
        core::RunLoop::main().runUntil([&] { return heard->calls > 0; }, 10.0);
        // Every ask expects no error, so a failed request is reported here as well as in the
        // caller's own checks.
        EXPECT_EQ(heard->error, std::nullopt);
        return heard;
    }
};

std::vector<std::string> namesOf(const std::vector<AppBriefInfo>& apps) {
    std::vector<std::string> names;
    // An app without a name shows as "-", which keeps the names the same length as apps for
    // comparison.
    for (const auto& app : apps) names.push_back(app.itemName.value_or("-"));
    return names;
}

}  // namespace

TEST_F(CatalogueRoutesTest, TheStoreListsFindsAndDescribesItsApps) {
    pointTheAppAtTheStandins();
    auto listed = ask<AppListHttpRequest>([](auto& request) { request.GetAppListAtPage(1, 10); });
    EXPECT_EQ(namesOf(listed->apps), (std::vector<std::string>{"袋鼬钱包", "宙卡记账", "栗栗乐园"}));
    ASSERT_FALSE(listed->apps.empty());
    EXPECT_EQ(listed->apps[0].itemDownloadUrl, server->origin() + "/store/files/demo-pause.ipa");
    EXPECT_EQ(listed->apps[0].itemTotalSize, 16777216);
    EXPECT_EQ(listed->apps[0].getLocalPath(true), "IPA/com.vorndal.wallet_12345_2.1.0/com.vorndal.wallet.ipa");

    auto detail = ask<AppDetailHttpRequest>([](auto& request) { request.GetAppDetail("3000000001"); });
    ASSERT_TRUE(detail->detail);
    EXPECT_EQ(detail->detail->itemName, "栗栗乐园");
    EXPECT_EQ(detail->detail->itemScreenshots, server->origin() + "/images/banner-4g.png");

    auto found = ask<SearchHttpRequest>([](auto& request) { request.SearchWithKeyword("账单"); });
    EXPECT_EQ(namesOf(found->apps), (std::vector<std::string>{"宙卡记账"}));

    // Bundle ids and their numbers go as two comma-separated lists in the same order. The checks
    // below read the replies in that order, so the first can update and the second cannot.
    auto updates = ask<AppCheckUpdateHttpRequest>([](auto& request) {
        request.GetLocalCanUpdateAppsWithBundleIdentifiers("com.vorndal.wallet,com.vorndal.notes", "20,14");
    });
    ASSERT_EQ(updates->updates.size(), 2u);
    EXPECT_TRUE(updates->updates[0].bCanUpdate);
    EXPECT_FALSE(updates->updates[1].bCanUpdate);

    auto feedback = ask<AppFeedBackHttpRequest>([](auto& request) { request.AppFeedBack(12345, "下载很快"); });
    EXPECT_TRUE(feedback->done);
}

TEST_F(CatalogueRoutesTest, ThePointsWallListsOwnedPrivilegesAndSellsThem) {
    pointTheAppAtTheStandins();
    auto owned = ask<AccountPrivilegeHttpRequest>([](auto& request) { request.GetAccountOwnedPrivilege(); });
    ASSERT_EQ(owned->privileges.size(), 2u);
    auto& session = CurrentSession::sharedSession();
    // isPrivilegeActive reads the session's privileges, so the fetched list is copied into the
    // shared session before asking.
    session.privileges = owned->privileges;
    EXPECT_TRUE(session.isPrivilegeActive(1));
    EXPECT_FALSE(session.isPrivilegeActive(2));  // ended in 2016
    EXPECT_EQ(owned->privileges[1].offerWallAwardRatio, 1.5);

    auto bought = ask<ActivePrivilegeHttpRequest>([](auto& request) { request.ActivePrivilege(3, "points"); });
    EXPECT_TRUE(bought->done);
}

TEST_F(CatalogueRoutesTest, TheRecommendationFileListsTheAppsOnSale) {
    pointTheAppAtTheStandins();
    std::optional<core::Value> reply;
    // Goes through the generic JSON request builder rather than a typed request. It sends an empty
    // object as parameters to the resource-server host, read from settings after
    // pointTheAppAtTheStandins.
    HTTPLogicDataBuilder::requestWithData(
        core::Value::object(),
        core::Settings::shared().text("hosts.resourceServer") + "/systemConfig/json/iosRecommend.json",
        HTTPLogicDataBuilder::methodGet, [&](std::optional<core::Value> r) { reply = r; });
    // Unlike ask, this wait is asserted, because reply is dereferenced right after it.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return reply.has_value(); }, 10.0));
    const core::Value& value = (*reply)["value"];
    ASSERT_EQ(value.size(), 3u);
    EXPECT_EQ(value[0]["sname"], "袋鼬钱包");
    EXPECT_EQ(value[0]["curl"], server->origin() + "/store/app/12345");
    EXPECT_EQ(value[1]["cpictureUrl"], server->origin() + "/images/card-59.png");
}
