/*
 * Tests the catalogue's HTTP requests (app list, app detail, update check, feedback and search)
 * against the store platform's loopback server. Each test routes a scripted reply on a path and
 * runs one request through the fixture's run<>, with a Listener as its delegate. It then checks
 * what reached the delegate and what the server received on that path. Because a Listener keeps
 * every callback in its fields, a test that reuses the fixture across cases first swaps in a fresh
 * one, so counts and outcomes belong to that case alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/net/HttpClientBase.h"
#include "common/util/IdentifierAddition.h"
#include "platform/core/RunLoop.h"
#include "services/catalogue/AppCheckUpdateHttpRequest.h"
#include "services/catalogue/AppDetailHttpRequest.h"
#include "services/catalogue/AppFeedBackHttpRequest.h"
#include "services/catalogue/AppListHttpRequest.h"
#include "services/catalogue/SearchHttpRequest.h"
#include "tests/services/catalogue/StorePlatformFixture.h"

using testsupport::ScriptedReply;

namespace {

// One delegate for every catalogue request: counts the calls and keeps the last outcome.
struct Listener : AppListHttpRequestDelegate,
                  AppDetailHttpRequestDelegate,
                  AppCheckUpdateHttpRequestDelegate,
                  AppFeedBackHttpRequestDelegate,
                  SearchHttpRequestDelegate {
    // Counts callbacks of every kind, so a test can require exactly one delivery per request, on
    // success and on error alike.
    int calls = 0;
    // Shared by the app list and search callbacks, which both write it.
    std::optional<std::vector<AppBriefInfo>> apps;
    std::optional<std::vector<CanUpdateAppInfo>> updates;
    std::optional<AppDetailInfo> detail;
    bool sent = false;
    // Overwritten on every callback, so a later success clears an earlier error.
    std::optional<core::Error> error;

    void appListCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                         const std::optional<core::Error>& errInfo) override {
        ++calls;
        apps = list;
        error = errInfo;
    }
    void appCallback(const std::optional<AppDetailInfo>& app, const std::optional<core::Error>& errInfo) override {
        ++calls;
        detail = app;
        error = errInfo;
    }
    void canUpdateAppListCallback(const std::optional<std::vector<CanUpdateAppInfo>>& list,
                                  const std::optional<core::Error>& errInfo) override {
        ++calls;
        updates = list;
        error = errInfo;
    }
    void AppFeedBackCallback(bool delivered, const std::optional<core::Error>& errInfo) override {
        ++calls;
        sent = delivered;
        error = errInfo;
    }
    void SearchResultCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                              const std::optional<core::Error>& errInfo) override {
        ++calls;
        apps = list;
        error = errInfo;
    }
};

// The tests use the server, listener, run, only and json that this fixture provides, with Listener
// as the delegate type.
class CatalogueRequests : public cataloguetest::StorePlatformFixture<Listener> {};

constexpr const char* kListPath = "/store/platform/app/category/list";

}  // namespace

// Rows are read by position under the header's column names. Only rows 1 and 5 survive: cStatus
// "1" as text and 2 as a number count as on sale, while 0, null, the text "x" and a row too short
// to have the column do not.
TEST_F(CatalogueRequests, AppListKeepsOnlyAppsOnSaleInTableOrder) {
    server.route("GET", kListPath, json(R"({"code":0,"list":{"page":{},"header":["nAppId","cStatus","sAppName"],
        "data":[["1","1","a"],["2",0,"b"],["3",null,"c"],["4","x","d"],["5",2,"e"],["6"]]}})"));
    // Page 2 of 20 becomes currentPage=2&number=20, after a fixed iPlatformId=3.
    run<AppListHttpRequest>([](auto& request) { request.GetAppListAtPage(2, 20); });

    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->error, std::nullopt);
    ASSERT_TRUE(listener->apps);
    ASSERT_EQ(listener->apps->size(), 2u);
    EXPECT_EQ((*listener->apps)[0].itemName, "a");
    EXPECT_EQ((*listener->apps)[1].itemName, "e");
    const auto sent = only(kListPath);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "iPlatformId=3&currentPage=2&number=20");
}

// Each failure reaches the delegate once, with no list and an error in the client's domain. A body
// code given as the text "17" becomes code 17. An empty body, a JSON array and a list that is no
// table get the client's own codes, and an HTTP 500 keeps its status as the code.
TEST_F(CatalogueRequests, ErrorsReachTheDelegateOnceWithNothing) {
    const struct {
        ScriptedReply reply;
        int code;
    } cases[] = {
        {json(R"({"code":"17","msg":"no"})"), 17},
        {json(""), HttpClientBase::kErrorNoBody},
        {json("[1]"), HttpClientBase::kErrorNotJson},
        {json(R"({"code":0,"list":"x"})"), HttpClientBase::kErrorTableUnreadable},
        {json(R"({"code":0})", 500), 500},
    };
    for (const auto& c : cases) {
        server.route("GET", kListPath, c.reply);
        // A fresh listener per case, so calls counts this case only.
        listener = std::make_shared<Listener>();
        run<AppListHttpRequest>([](auto& request) { request.GetAppListAtPage(1, 10); });
        EXPECT_EQ(listener->calls, 1) << c.code;
        EXPECT_EQ(listener->apps, std::nullopt) << c.code;
        ASSERT_TRUE(listener->error) << c.code;
        EXPECT_EQ(listener->error->code, c.code);
        EXPECT_EQ(listener->error->domain, HttpClientBase::errorDomain());
    }
}

// The detail path is built from the id: 12345 gives /appSpace/0/0/12/12345/detail.json. A plain
// file with no code or item wrapper is taken whole as the record, and the semicolon-joined
// screenshot list stays one string.
TEST_F(CatalogueRequests, AppDetailAsksForTheIdPathAndPassesAPlainFileWhole) {
    server.route("GET", "/appSpace/0/0/12/12345/detail.json",
                 json(R"({"nAppId":"12345","sAppName":"邮件","cPicUrl":"http://p/1.png;http://p/2.png"})"));
    run<AppDetailHttpRequest>([](auto& request) { request.GetAppDetail("12345"); });
    ASSERT_TRUE(listener->detail);
    EXPECT_EQ(listener->detail->itemId, "12345");
    EXPECT_EQ(listener->detail->itemName, "邮件");
    EXPECT_EQ(listener->detail->itemScreenshots, "http://p/1.png;http://p/2.png");

    // No number: id 0. An "item" that is no dictionary still gives a record, with empty fields.
    server.route("GET", "/appSpace/0/0/0/0/detail.json", json(R"({"code":0,"item":[1]})"));
    listener = std::make_shared<Listener>();
    run<AppDetailHttpRequest>([](auto& request) { request.GetAppDetail("mail"); });
    EXPECT_EQ(listener->calls, 1);
    ASSERT_TRUE(listener->detail);
    EXPECT_EQ(listener->detail->itemId, std::nullopt);
    EXPECT_EQ(listener->error, std::nullopt);

    listener = std::make_shared<Listener>();
    // An id whose path has no route ends in an error with code 404 and no record.
    run<AppDetailHttpRequest>([](auto& request) { request.GetAppDetail("404"); });
    EXPECT_EQ(listener->detail, std::nullopt);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, 404);
}

// The update check is a POST form. The value put into _reqPostDict beforehand does not reach the
// body, so the request builds its form afresh. Every row is kept even with cStatus 0, and cUpdate
// "1" reads as updatable while 0 does not.
TEST_F(CatalogueRequests, UpdateCheckSendsOnlyTheValuesGivenAndKeepsEveryRow) {
    constexpr const char* kPath = "/store/platform/app/update/list";
    server.route("POST", kPath, json(R"({"code":0,"list":{"header":["cPackage","cUpdate","cStatus"],
        "data":[["com.a","1",0],["com.b",0,0]]}})"));
    run<AppCheckUpdateHttpRequest>([](auto& request) {
        request._reqPostDict["stale"] = "x";
        request.GetLocalCanUpdateAppsWithBundleIdentifiers("com.a,com.b", "3,4");
    });
    ASSERT_TRUE(listener->updates);
    ASSERT_EQ(listener->updates->size(), 2u);
    EXPECT_TRUE((*listener->updates)[0].bCanUpdate);
    EXPECT_FALSE((*listener->updates)[1].bCanUpdate);
    EXPECT_EQ((*listener->updates)[1].itemBundleIdentifier, "com.b");
    // The commas in the comma-joined lists are percent-escaped as %2C.
    EXPECT_EQ(only(kPath).body, "cPackages=com.a%2Ccom.b&iVersioncodes=3%2C4");

    listener = std::make_shared<Listener>();
    run<AppCheckUpdateHttpRequest>(
        [](auto& request) { request.GetLocalCanUpdateAppsWithBundleIdentifiers(std::nullopt, std::nullopt); });
    EXPECT_EQ(server.requestsFor(kPath).back().body, "");
}

// The id 5000000000 is larger than 32 bits and arrives whole in nFeedbackAppId. The text is
// escaped strictly (space as %20, & as %26), cType is fixed at 2, and cImei is the device
// identifier escaped the same way. Delivery follows code 0 whatever item holds.
TEST_F(CatalogueRequests, FeedbackSendsTheAppIdAsANumberAndIgnoresTheReplysContent) {
    constexpr const char* kPath = "/store/platform/center/user/feedback";
    server.route("POST", kPath, json(R"({"code":0,"item":"whatever"})"));
    run<AppFeedBackHttpRequest>([](auto& request) { request.AppFeedBack(5000000000, "闪退 & crash"); });
    EXPECT_TRUE(listener->sent);
    EXPECT_EQ(listener->error, std::nullopt);
    const std::string body = only(kPath).body;
    EXPECT_EQ(body, "sContext=%E9%97%AA%E9%80%80%20%26%20crash&nFeedbackAppId=5000000000&cType=2&cImei=" +
                        net::percentEscape(IdentifierAddition::uniqueDeviceIdentifier(), net::Escaping::strict));

    // A nonzero code means not delivered, and that code becomes the error's code.
    server.route("POST", kPath, json(R"({"code":3})"));
    listener = std::make_shared<Listener>();
    run<AppFeedBackHttpRequest>([](auto& request) { request.AppFeedBack(1, "x"); });
    EXPECT_FALSE(listener->sent);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, 3);
}

// The keyword goes out as one query value. Spaces, &, =, +, /, ? and # are all escaped, so its
// text cannot add iPlatformId or any other parameter. Unlike the app list, rows with cStatus 0 are
// kept.
TEST_F(CatalogueRequests, SearchEscapesTheKeywordAsOneQueryValue) {
    constexpr const char* kPath = "/store/platform/app/keyword/list";
    server.route("GET", kPath, json(R"({"code":0,"list":{"header":["sAppName","cStatus"],"data":[["x",0],["y",0]]}})"));
    run<SearchHttpRequest>([](auto& request) { request.SearchWithKeyword("邮 件&iPlatformId=9+a/b?c#d"); });
    ASSERT_TRUE(listener->apps);
    EXPECT_EQ(listener->apps->size(), 2u);  // the search keeps rows not on sale
    EXPECT_EQ(only(kPath).query, "sKeyWord=%E9%82%AE%20%E4%BB%B6%26iPlatformId%3D9%2Ba%2Fb%3Fc%23d");
}
