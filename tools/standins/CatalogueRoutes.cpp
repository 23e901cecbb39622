// The maker's store platform as the app catalogue and the points wall call it: the app list, an app's
// detail file, the update check, keyword search and app feedback; the privileges the store user owns
// and their purchase; and the resource server's recommendation file. The packages themselves are
// served by the downloads' routes under "/store/files/".
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

// The store's apps, in list order; "cStatus" 0 is not on sale. Each names its package among the
// downloads' files, with that file's digest, except the park's, whose digest is wrong on purpose.
const core::Value& apps() {
    // Parsed on the first call and kept for the run. Routes hand out pointers into this array, and
    // those pointers stay valid because nothing ever changes it. Ids and cStatus are strings, so
    // lookups compare text.
    static const core::Value list = *core::parseJson(R"([
        {"nAppId":"12345","cPackage":"com.vorndal.wallet","sAppName":"袋鼬钱包","cVersionName":"2.1.0","iVersionCode":21,
         "iFlowFree":1,"cStatus":"1","cMd5":"53695bdce238bc091aa269e9607b53a8","sAppDesc":"话费、流量一键充值",
         "iSize":16777216,"cIcon":"card-19.png","file":"demo-pause.ipa"},
        {"nAppId":"1000000","cPackage":"com.vorndal.notes","sAppName":"宙卡记账","cVersionName":"1.4","iVersionCode":14,
         "iFlowFree":0,"cStatus":"2","cMd5":"2e4db05c198015b03aa119ad2b3de4a8","sAppDesc":"每月账单自动记",
         "iSize":262144,"cIcon":"card-59.png","file":"demo-small.ipa"},
        {"nAppId":"3000000001","cPackage":"com.vorndal.park","sAppName":"栗栗乐园","cVersionName":"3.0","iVersionCode":30,
         "iFlowFree":0,"cStatus":"1","cMd5":"00000000000000000000000000000000","sAppDesc":"用栗栗币换好礼",
         "iSize":524288,"cIcon":"card-199.png","file":"demo-badmd5.ipa"},
        {"nAppId":"7","cPackage":"com.vorndal.old","sAppName":"旧版助手","cVersionName":"0.9","iVersionCode":9,
         "iFlowFree":0,"cStatus":"0","cMd5":"","sAppDesc":"已下架","iSize":262144,"cIcon":"card-199.png",
         "file":"demo-small.ipa"}
    ])");
    // The list is iterated in this order by the paged list, the update check, keyword search and
    // the recommendation file.
    return list;
}

// These columns fix the order of every table header and of the values in each row. The detail file
// uses them as its keys. "file" is not among them, so it is never sent; cDownloadUrl is built from
// it instead.
const std::vector<std::string> kColumns{"nAppId", "cPackage", "sAppName", "cIcon", "cDownloadUrl", "cVersionName",
                                        "iVersionCode", "iFlowFree", "cStatus", "cMd5", "sAppDesc", "iSize"};

// An app's value of a column as the store sends it: pictures and packages as addresses here.
core::Value columnOf(const core::Value& app, const std::string& column) {
    if (column == "cIcon") return "{origin}/images/" + app["cIcon"].get<std::string>();
    if (column == "cDownloadUrl") return "{origin}/store/files/" + app["file"].get<std::string>();
    const core::Value* value = core::member(app, column);
    return value != nullptr ? *value : core::Value();
}

// A paged table of the apps, with `extra` columns made by `more`.
template <typename More>
core::Value tableOf(const std::vector<const core::Value*>& rows, const std::vector<std::string>& extra, More more) {
    core::Value header = core::Value::array();
    for (const auto& column : kColumns) header.push_back(column);
    for (const auto& column : extra) header.push_back(column);
    core::Value data = core::Value::array();
    for (const core::Value* app : rows) {
        core::Value row = core::Value::array();
        for (const auto& column : kColumns) row.push_back(columnOf(*app, column));
        for (const auto& value : more(*app)) row.push_back(value);
        data.push_back(std::move(row));
    }
    const auto count = static_cast<std::int64_t>(rows.size());
    // With two rows the reply is
    // {"code":0,"list":{"page":{"iTotalRowCount":2},"header":[…],"data":[[…],[…]]}}. The count is
    // the number of rows in this reply, not the number of apps in the store.
    return {{"code", 0}, {"list", {{"page", {{"iTotalRowCount", count}}}, {"header", header}, {"data", data}}}};
}

// The plain table, with only kColumns.
core::Value tableOf(const std::vector<const core::Value*>& rows) {
    return tableOf(rows, {}, [](const core::Value&) { return std::vector<core::Value>{}; });
}

// The first app whose nAppId string equals `id`, or null. The match is exact text, so "012345"
// does not find "12345".
const core::Value* appWithId(const std::string& id) {
    for (const auto& app : apps()) {
        if (app["nAppId"] == id) return &app;
    }
    return nullptr;
}

// Reads request text as an integer through core::Value.
std::int64_t numberOf(const std::string& text) {
    return core::longLongValue(core::Value(text));
}

void addStoreRoutes(httplib::Server& server, const RouteContext* ctx) {
    server.Get("/store/platform/app/category/list", [ctx](const httplib::Request& req, httplib::Response& res) {
        // A page or size below 1 (zero, negative) is raised to 1.
        const std::int64_t page = std::max<std::int64_t>(1, numberOf(field(req, "currentPage")));
        const std::int64_t size = std::max<std::int64_t>(1, numberOf(field(req, "number")));
        std::vector<const core::Value*> rows;
        // Rows run from index (page-1)*size up to the end of the app list. For example,
        // currentPage 2 with number 3 covers indexes 3 to 5, but only 3 exists among the four
        // apps, so one row is sent. A page past the end gives an empty table.
        for (std::int64_t index = (page - 1) * size; index < page * size && index < std::ssize(apps()); ++index) {
            rows.push_back(&apps()[static_cast<std::size_t>(index)]);
        }
        ctx->answerJson(res, tableOf(rows));
    });
    // The fourth number in the path is the app id. The first three only have to be digits.
    server.Get(R"(/appSpace/\d+/\d+/\d+/(\d+)/detail\.json)", [ctx](const httplib::Request& req, httplib::Response& res) {
        const core::Value* app = appWithId(req.matches[1]);
        if (app == nullptr) {
            // An unknown id gets a 404 with no body.
            res.status = 404;
            return;
        }
        core::Value detail = core::Value::object();
        for (const auto& column : kColumns) detail[column] = columnOf(*app, column);
        // The same fixed banner picture for every app.
        detail["cPicUrl"] = "{origin}/images/banner-4g.png";
        ctx->answerJson(res, detail);
    });
    // "cPackages" and "iVersioncodes" are comma-separated lists of the same length.
    server.Post("/store/platform/app/update/list", [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string packageList = field(req, "cPackages");
        const std::string versionList = field(req, "iVersioncodes");
        const auto packages = core::split(packageList, ',');
        const auto versions = core::split(versionList, ',');
        std::vector<const core::Value*> rows;
        std::vector<bool> newer;
        // Pairs are taken by position and stop at the shorter list. A package not in the store
        // adds no row; a package named twice adds a row each time. For example, cPackages
        // "com.vorndal.wallet,com.vorndal.notes" with iVersioncodes "20,14" gives wallet 21 > 20 →
        // "1" and notes 14 > 14 → "0".
        for (std::size_t i = 0; i < packages.size() && i < versions.size(); ++i) {
            for (const auto& app : apps()) {
                if (app["cPackage"] != packages[i]) continue;
                rows.push_back(&app);
                newer.push_back(app["iVersionCode"].get<std::int64_t>() > numberOf(std::string(versions[i])));
            }
        }
        std::size_t next = 0;
        // `next` and `newer` are captured by reference. Because tableOf calls this once per row,
        // in row order, `next` stays in step with `rows`.
        ctx->answerJson(res, tableOf(rows, {"cUpdate"}, [&](const core::Value&) {
                            return std::vector<core::Value>{newer[next++] ? "1" : "0"};
                        }));
    });
    server.Get("/store/platform/app/keyword/list", [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string keyword = field(req, "sKeyWord");
        std::vector<const core::Value*> rows;
        for (const auto& app : apps()) {
            // A byte-wise, case-sensitive substring match on the UTF-8 name or description. An
            // empty keyword matches nothing, so the table comes back empty.
            const bool found = !keyword.empty() && (app["sAppName"].get<std::string>().find(keyword) != std::string::npos ||
                                                    app["sAppDesc"].get<std::string>().find(keyword) != std::string::npos);
            if (found) rows.push_back(&app);
        }
        ctx->answerJson(res, tableOf(rows));
    });
    server.Post("/store/platform/center/user/feedback", [ctx](const httplib::Request& req, httplib::Response& res) {
        // All four must hold: non-empty text, an existing app id, cType exactly "2", and a
        // non-empty cImei. Otherwise the reply is code 1.
        const bool complete = !field(req, "sContext").empty() && appWithId(field(req, "nFeedbackAppId")) != nullptr &&
                              field(req, "cType") == "2" && !field(req, "cImei").empty();
        ctx->answerJson(res, complete ? core::Value{{"code", 0}} : core::Value{{"code", 1}, {"msg", "反馈不完整"}});
    });
}

// The points wall: two privileges the store user owns, one of them ended, and what can be bought.
void addPrivilegeRoutes(httplib::Server& server, const RouteContext* ctx) {
    server.Get("/store/platform/activity/user/integralwall/privileges", [ctx](const httplib::Request&, httplib::Response& res) {
        // A fixed reply, sent as written whatever the request holds.
        ctx->answerJson(res, *core::parseJson(R"({"code":0,"list":{"page":{"iTotalRowCount":2},
            "header":["iPrivilegeId","sPrivilegeName","cPrivilegeIcon","fAwardMultiple","dEndTime"],
            "data":[[1,"积分翻倍","{origin}/images/card-19.png","2.0","2099-12-31 23:59:59"],
                    [2,"新手加成","{origin}/images/card-59.png",1.5,1451577600000]]}})"));
    });
    server.Post("/store/platform/activity/user/integralwall/privilege/buy", [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::int64_t id = numberOf(field(req, "iPrivilegeId"));
        // Ids 1, 2 and 3 are accepted, each only with a non-empty cPrivilegeType. Anything else,
        // including a non-numeric id, gets code 2.
        const bool known = (id == 1 || id == 2 || id == 3) && !field(req, "cPrivilegeType").empty();
        ctx->answerJson(res, known ? core::Value{{"code", 0}} : core::Value{{"code", 2}, {"msg", "没有这项特权"}});
    });
}

}  // namespace

// The handlers keep `ctx`, so `context` must outlive the server's use of them.
void addCatalogueRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    addStoreRoutes(server, ctx);
    addPrivilegeRoutes(server, ctx);
    server.Get("/systemConfig/json/iosRecommend.json", [ctx](const httplib::Request&, httplib::Response& res) {
        core::Value value = core::Value::array();
        for (const auto& app : apps()) {
            // Apps whose cStatus is below 1 are left out of the recommendation, while the paged
            // list still includes them.
            if (core::intValue(app["cStatus"]) < 1) continue;
            value.push_back({{"cpictureUrl", columnOf(app, "cIcon")},
                             {"sname", app["sAppName"]},
                             {"sdesc", app["sAppDesc"]},
                             {"curl", "{origin}/store/app/" + app["nAppId"].get<std::string>()}});
        }
        ctx->answerJson(res, {{"code", 0}, {"value", value}});
    });
}

}  // namespace standins
