#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Url.h"
#include "platform/render/Picture.h"
#include "tests/tools/standins/StandinsFixture.h"
#include "tools/standins/SettingsOverlay.h"

using core::Value;
using standinstest::StandinsFixture;

namespace {

std::string upperHex(const std::string& text) {
    // Gives two upper-case hex characters per byte of text, so a 5-character text becomes 10
    // characters.
    return crypto::Hex::upper(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string upperMd5(const std::string& text) {
    // The MD5 hex digest in upper case, which is the form the passport's sVerifyStr takes.
    return core::asciiUppercased(crypto::Md5::hex(text));
}

class StandinServerTest : public StandinsFixture {
protected:
    httplib::Client client() {
        // Makes a new client for every call, with a ten-second read timeout.
        httplib::Client http(server->origin());
        http.set_read_timeout(10, 0);
        return http;
    }

    Value postJson(const std::string& path, const httplib::Params& form, const std::string& cookie = "") {
        // An empty cookie sends no Cookie header at all rather than an empty one.
        auto reply = client().Post(path, cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie}}, form);
        if (!reply) return Value();
        return core::parseJson(reply->body).value_or(Value());
    }

    Value getJson(const std::string& path, const std::string& cookie = "") {
        auto reply = client().Get(path, cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie}});
        if (!reply) return Value();
        return core::parseJson(reply->body).value_or(Value());
    }

    // Signs the demo subscriber in to the operator platform; answers the session cookie.
    std::string signIn() {
        auto reply = client().Post("/platform/base/identity/login", httplib::Params{{"account", "17088886666"},
                                                                                    {"password", crypto::Md5::hex("demo2026")},
                                                                                    {"source", "0"}});
        if (!reply) return "";
        const std::string cookie = reply->get_header_value("Set-Cookie");
        // Keeps only the cookie's name=value part, up to the first ';'. If there is no reply the
        // result is empty, and callers assert on that.
        return cookie.substr(0, cookie.find(';'));
    }

    httplib::Params passportSignIn(const std::string& password) {
        const Value production = standinstest::appSettings()["passport"]["production"];
        // The access id, access password and seed come from the production passport settings. The
        // account and uuid are sent hex-encoded and the password as its MD5.
        httplib::Params fields{{"accessId", production["accessId"]},     {"accessPasswd", production["accessPwd"]},
                               {"accessType", "6"},                      {"returnType", "json"},
                               {"account", upperHex("17088886666")},     {"pwd", crypto::Md5::hex(password)},
                               {"uuid", upperHex("DEVICE-1")},           {"extendValue", "AP"},
                               {"version", "2"},                         {"gameId", "37"}};
        // Returns the first value under a name; every name asked for below is already in fields.
        const auto get = [&](const char* name) { return fields.find(name)->second; };
        // The signature joins the fields in this fixed order, which is not the form's order, and
        // then the seed. The passport checks it against its own join, so this list and the
        // server's must stay in step.
        fields.emplace("sVerifyStr", upperMd5(get("accessId") + get("accessPasswd") + get("accessType") + get("account") +
                                              get("pwd") + get("uuid") + get("gameId") + get("returnType") +
                                              production["accessSeed"].get<std::string>()));
        return fields;
    }
};

}  // namespace

TEST_F(StandinServerTest, ThePassportChecksTheSignatureAndThePassword) {
    // The defaults are the opposite of the expected values, so a reply missing msgcode fails both
    // checks.
    EXPECT_EQ(postJson("/passport/generalLogin.do", passportSignIn("demo2026")).value("msgcode", 0), 1);
    EXPECT_EQ(postJson("/passport/generalLogin.do", passportSignIn("wrong1")).value("message", ""), "通行证或密码错误");
    auto forged = passportSignIn("demo2026");
    // A well-formed signature that matches nothing else in the form.
    forged.find("sVerifyStr")->second = upperMd5("anything");
    EXPECT_EQ(postJson("/passport/generalLogin.do", forged).value("message", ""), "签名校验失败");
    auto stranger = passportSignIn("demo2026");
    // The signature was made with the real access password, so it no longer matches either; only
    // msgcode 0 is checked, not which refusal text comes back.
    stranger.find("accessPasswd")->second = "guess";
    EXPECT_EQ(postJson("/passport/generalLogin.do", stranger).value("msgcode", 1), 0);
}

TEST_F(StandinServerTest, SubscriberQueriesNeedTheSessionOfASignIn) {
    // A wrong password gets code 1001 and sets no session.
    EXPECT_EQ(postJson("/platform/base/identity/login", {{"account", "17088886666"}, {"password", crypto::Md5::hex("x")}})
                  .value("code", 0),
              1001);
    for (const char* path : {"/platform/personal/center/user/info", "/platform/personal/center/user/balance",
                             "/platform/card/user/query/byphone", "/platform/product/order/user/lists/0/1"}) {
        // Each route gives 1013 both with no cookie and with a session id the server never issued.
        EXPECT_EQ(getJson(path).value("code", 0), 1013) << path;
        EXPECT_EQ(getJson(path, "JSESSIONID=forged").value("code", 0), 1013) << path;
    }
    const std::string session = signIn();
    ASSERT_FALSE(session.empty());
    const Value info = getJson("/platform/personal/center/user/info", session);
    EXPECT_EQ(info.value("code", -1), 0);
    EXPECT_EQ(info["value"].value("customName", ""), "周晓明");
    // Once signed in, the balance route answers 1280 and the consumption route 86.
    EXPECT_EQ(getJson("/platform/personal/center/user/balance", session)["value"], 1280);
    EXPECT_EQ(getJson("/platform/personal/bill/user/consum", session)["value"], 86);
}

TEST_F(StandinServerTest, AnOrderIsPaidFromTheBalanceOnce) {
    const std::string session = signIn();
    // The bad list below shows the accepted shape: '#' followed by three colon-separated parts,
    // none of them zero, negative, missing or followed by extra text.
    const Value order = postJson("/platform/product/order/user/batch/order", {{"prodIds", "#12:3:9.50"}}, session);
    ASSERT_EQ(order.value("code", -1), 0) << order.dump();
    const std::string orderId = order["value"].value("orderId", "");
    const httplib::Params pay{{"account", "17088886666"}, {"orderId", orderId}, {"userId", "100086"}};

    // Paying posts the account, order id and user id without the session cookie. The reply gives
    // the balance left as a two-decimal figure.
    const Value paid = postJson("/platform/identity/drow/user/pay", pay);
    EXPECT_EQ(paid.value("code", -1), 0);
    EXPECT_EQ(paid["value"].value("balance", ""), "49.10");
    // Paying the same order a second time gets 2003.
    EXPECT_EQ(postJson("/platform/identity/drow/user/pay", pay).value("code", 0), 2003);

    const std::string dear =
        postJson("/platform/product/order/user/batch/order", {{"prodIds", "#12:1:100.00"}}, session)["value"].value("orderId", "");
    // The dearer order cannot be covered by the remaining balance and gets 2001.
    EXPECT_EQ(postJson("/platform/identity/drow/user/pay", {{"account", "17088886666"}, {"orderId", dear}, {"userId", "100086"}})
                  .value("code", 0),
              2001);
    // The server keeps the balance in fen: 4910 matches the 49.10 reply, so the refused order took
    // nothing.
    EXPECT_EQ(server->state().balanceFen(), 4910);

    for (const char* bad : {"", "#12:3", "12:3:9.50", "#0:1:1.00", "#12:-1:1.00", "#12:1:-5", "#12:1:9.50x", "#a:b:c"}) {
        EXPECT_EQ(postJson("/platform/product/order/user/batch/order", {{"prodIds", bad}}, session).value("code", 0), 1002) << bad;
    }
}

TEST_F(StandinServerTest, TheTicketServiceGrantsThenIssuesAServiceTicket) {
    const httplib::Params fields{{"bSessionId", "B1"}, {"uuid", "U1"}, {"aid", "20261213"}, {"gameId", "37"}};
    auto missing = fields;
    missing.erase("aid");
    // Leaving out any one field, here aid, gets 400 before any ticket is made.
    EXPECT_EQ(client().Post("/v1/tickets", missing)->status, 400);

    const auto granted = client().Post("/v1/tickets", fields);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->status, 201);
    // rfind(prefix, 0) == 0 is a starts-with test; the granting reply sets a bsid cookie.
    EXPECT_EQ(granted->get_header_value("Set-Cookie").rfind("bsid=", 0), 0u);
    const auto location = net::Url::parse(granted->get_header_value("Location"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->text().rfind(server->origin() + "/v1/tickets/TGT-", 0), 0u);

    // Posting a service address to the granted ticket's own path gives a body starting with ST-.
    // An unknown ticket path, or a post with no service, gets 404.
    const auto ticket = client().Post(location->path(), httplib::Params{{"service", server->origin() + "/site/ssousername/bbs"}});
    EXPECT_EQ(ticket->status, 200);
    EXPECT_EQ(ticket->body.rfind("ST-", 0), 0u);
    EXPECT_EQ(client().Post("/v1/tickets/TGT-0123", httplib::Params{{"service", "x"}})->status, 404);
    EXPECT_EQ(client().Post(location->path(), httplib::Params{})->status, 404);
}

TEST_F(StandinServerTest, EveryPictureAndPageTheHomeRepliesNameIsServed) {
    std::vector<std::string> addresses;
    // Gathers every iconUrl, linkUrl, icon and buyLocation found in the replies of the three index
    // routes and the card-info route.
    for (const char* path : {"/platform/index/1/0", "/platform/index/4/0", "/platform/index/5/0", "/platform/activity/cardinfo"}) {
        const Value reply = getJson(path);
        ASSERT_EQ(reply.value("code", -1), 0) << path;
        ASSERT_FALSE(reply["value"].empty()) << path;
        for (const auto& entry : reply["value"]) {
            for (const char* key : {"iconUrl", "linkUrl", "icon", "buyLocation"}) {
                if (entry.contains(key)) addresses.push_back(entry[key]);
            }
        }
    }
    for (const std::string& address : addresses) {
        const auto url = net::Url::parse(address);
        ASSERT_TRUE(url) << address;
        // Each address must start with the server's origin, be served with 200, and have a .png
        // path served as image/png and any other path as text/html.
        EXPECT_EQ(address.rfind(server->origin(), 0), 0u) << address;
        const auto reply = client().Get(url->path());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << address;
        const bool picture = url->path().ends_with(".png");
        EXPECT_EQ(reply->get_header_value("Content-Type").rfind(picture ? "image/png" : "text/html", 0), 0u) << address;
    }
    EXPECT_EQ(client().Get("/mobile/none.html")->status, 404);
    EXPECT_EQ(client().Get("/images/none.png")->status, 404);
}

// The launch ad, the banners and the pop-up are pictures of words, as the operator's are: words show
// as many sharp steps along one line, which the gradients and discs under them never make.
TEST_F(StandinServerTest, TheAdsAndBannersCarryWords) {
    const auto sharpStepsOnTheBusiestRow = [](const render::Picture& picture) {
        // Luma weights that add up to 1000, so brightness stays on the same scale as a single
        // channel.
        const auto brightness = [](render::Pixel p) { return (p.red * 299 + p.green * 587 + p.blue * 114) / 1000; };
        int most = 0;
        for (int y = 0; y < picture.pixelHeight(); ++y) {
            int steps = 0;
            for (int x = 1; x < picture.pixelWidth(); ++x) {
                // Counts the neighbouring pixels on a row whose brightness differs by more than
                // 60. A black-to-white edge (255) counts; a gradient that changes a few levels per
                // pixel never does.
                steps += std::abs(brightness(picture.pixelAt(x, y)) - brightness(picture.pixelAt(x - 1, y))) > 60;
            }
            most = std::max(most, steps);
        }
        return most;
    };
    for (const char* path : {"/platform/index/1/0", "/platform/index/4/0", "/platform/index/5/0"}) {
        const Value reply = getJson(path);
        ASSERT_FALSE(reply["value"].empty()) << path;
        for (const auto& entry : reply["value"]) {
            const auto url = net::Url::parse(entry.value("iconUrl", ""));
            ASSERT_TRUE(url) << path;
            const auto png = client().Get(url->path());
            ASSERT_TRUE(png && png->status == 200) << url->path();
            const auto picture = render::Picture::readPNG(core::Bytes(png->body.begin(), png->body.end()));
            ASSERT_TRUE(picture) << url->path();
            // Some row of each picture must have at least 16 such steps.
            EXPECT_GE(sharpStepsOnTheBusiestRow(*picture), 16) << url->path();
        }
    }
}

TEST_F(StandinServerTest, TheLogHasOneLinePerRequestWithoutSecrets) {
    signIn();
    // The userId and identity travel in the query string, and the log must leave them out.
    client().Get("/site/freeVorndalLogin?href=x&userId=100086&identity=7d1c2e9a4b&quoll_source=26");
    client().Post("/passport/generalLogin.do", passportSignIn("demo2026"));
    server.reset();  // waits for the lines of requests still being logged
    const auto lines = log();
    // Three requests give exactly three lines, each written as method, path without query, and
    // status.
    ASSERT_EQ(lines.size(), 3u);
    // A line is written once its reply has gone, on the server's thread for that connection, so
    // lines of requests that follow each other closely may swap.
    const auto logged = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(logged("POST /platform/base/identity/login 200"), 1);
    EXPECT_EQ(logged("GET /site/freeVorndalLogin 200"), 1);
    for (const auto& line : lines) {
        // No line may contain the password, its MD5, the identity value or the session cookie's
        // name, including the passport line that is not matched by text above.
        for (const std::string& secret : std::vector<std::string>{"demo2026", crypto::Md5::hex("demo2026"), "7d1c2e9a4b", "JSESSIONID"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST(SettingsOverlay, EveryAddressOfTheAppsSettingsMovesToTheStandins) {
    Value settings = standinstest::appSettings();
    // The overlay holds only the changed entries, so it is merged onto the full settings before
    // the walk.
    settings.merge_patch(standins::settingsOverlay(settings, "http://127.0.0.1:8687"));
    // Nothing in the merged settings names one of the real services any more.
    std::vector<std::string> left;
    // Visits every nested object and array and collects any string that still contains .example.
    std::function<void(const Value&)> walk = [&](const Value& value) {
        if (value.is_structured()) {
            for (const auto& inner : value) walk(inner);
        } else if (value.is_string() && value.get<std::string>().find(".example") != std::string::npos) {
            left.push_back(value);
        }
    };
    walk(settings);
    // gtest builds the failure message only when the check fails, so left.front() is called only
    // when left is not empty.
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(settings["operatorPlatform"]["baseURL"], "http://127.0.0.1:8687");
    EXPECT_EQ(settings["web"]["bridgeOrigins"], Value::array({"http://127.0.0.1:8687"}));
    // The stand-ins' pages must not pass for app store pages, which the app hands to the system.
    EXPECT_EQ(settings["appStore"]["webPrefix"], "http://127.0.0.1:8687/app-store/");
    // Settings that are not addresses, such as the DES iv, come through unchanged.
    EXPECT_EQ(settings["des"]["iv"], standinstest::appSettings()["des"]["iv"]);

    // The scheme, host and port are replaced by the given origin while path and query are kept.
    // Plain text and the ftp address are left out of the overlay, which holds only what changes.
    const Value addresses{{"a", {{"path", "https://x.example:8443/path?q=1"}, {"slash", "https://x.example/"},
                                 {"bare", "http://x.example"}, {"text", "text"}, {"ftp", "ftp://x.example/"}}}};
    EXPECT_EQ(standins::settingsOverlay(addresses, "http://127.0.0.1:1"),
              (Value{{"a", {{"path", "http://127.0.0.1:1/path?q=1"}, {"slash", "http://127.0.0.1:1/"},
                            {"bare", "http://127.0.0.1:1"}}}}));
}

TEST(StandinDelayTest, ASettingNamesAPathAndWholeMilliseconds) {
    using Delay = standins::StandinServer::Options::Delay;
    const struct {
        const char* text;
        const char* path;  // nullptr: refused
        long milliseconds;
    } cases[] = {
        {"/platform/card/user/query/byphone:6000", "/platform/card/user/query/byphone", 6000},
        {"/a:b:0", "/a:b", 0},
        {"/slow:600000", "/slow", 600000},
        {"/slow:600001", nullptr, 0},
        {"/slow:-1", nullptr, 0},
        {"/slow:6s", nullptr, 0},
        {"/slow:", nullptr, 0},
        {"/slow", nullptr, 0},
        {"slow:10", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto delay = Delay::parse(c.text);
        ASSERT_EQ(delay.has_value(), c.path != nullptr);
        if (!delay) continue;
        EXPECT_EQ(delay->path, c.path);
        EXPECT_EQ(delay->wait.count(), c.milliseconds);
    }
}

// The delayed path's answer leaves no sooner than the delay.
TEST(StandinDelayTest, TheNamedPathIsAnsweredNoSoonerThanItsDelay) {
    standins::StandinServer::Options options;
    options.dataFolder = VORNDAL_STANDINS_DATA;
    options.appSettings = standinstest::appSettings();
    options.delay = standins::StandinServer::Options::Delay::parse("/platform/card/user/query/byphone:300");
    std::string whyNot;
    // The test starts its own server on port 0 with the delay option and reaches it through the
    // origin it reports; whyNot explains a failed start.
    const auto server = standins::StandinServer::start(0, std::move(options), whyNot);
    ASSERT_TRUE(server) << whyNot;
    httplib::Client http(server->origin());
    // The sixty-second read timeout leaves plenty of room for the 300 ms delay.
    http.set_read_timeout(60, 0);
    const auto started = std::chrono::steady_clock::now();
    const auto reply = http.Get("/platform/card/user/query/byphone");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The time is measured from before the request is sent until after the reply arrives, so it
    // includes the whole delay.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
}
