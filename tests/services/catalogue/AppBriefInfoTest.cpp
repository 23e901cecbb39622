/*
 * Checks how AppBriefInfo and its kinds read catalogue rows and build paths. A row comes either
 * from a DataTable, where each header name picks a column and a row index picks the values, or
 * from one JSON dictionary through parseData; each read converts texts and numbers to the field's
 * type. The path checks cover the thousands-split id path, the package and temporary paths under
 * the IPA folder, which refuse any name that could leave it, and the detail address under the
 * store platform's base URL.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/catalogue/AppBriefInfo.h"
#include "services/catalogue/AppDetailInfo.h"
#include "services/catalogue/CanUpdateAppInfo.h"
#include "services/catalogue/PromoteAppInfo.h"
#include "services/catalogue/StorePlatformHost.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"

namespace {

// Uses EXPECT rather than ASSERT, so a table that fails to load still comes back and the test goes
// on to report its own mismatches.
std::shared_ptr<DataTable> tableOf(const char* json) {
    auto table = std::make_shared<DataTable>();
    EXPECT_TRUE(table->parseData(*core::parseJson(json)));
    return table;
}

// Sets only the three fields the local paths are built from; every other field keeps its default.
AppBriefInfo appNamed(std::optional<std::string> package, std::optional<std::string> id,
                      std::optional<std::string> version) {
    AppBriefInfo app;
    app.itemBundleIdentifier = std::move(package);
    app.itemId = std::move(id);
    app.itemVersionName = std::move(version);
    return app;
}

// The detail path starts with the store platform's address from the settings.
class AppBriefInfoTest : public cataloguetest::CatalogueProgramTest {};

}  // namespace

TEST_F(AppBriefInfoTest, IdPathSplitsTheIdIntoThousands) {
    // The groups are id/10^9, then (id/10^6)%1000, then (id/1000)%1000, then the whole id; for
    // 1234567890123 that gives 1234, 567 and 890.
    const struct {
        std::int64_t id;
        const char* path;
    } cases[] = {
        {12345, "/0/0/12/12345/"},
        {7, "/0/0/0/7/"},
        {0, "/0/0/0/0/"},
        {1000000, "/0/1/0/1000000/"},
        {987654321, "/0/987/654/987654321/"},
        {1234567890123, "/1234/567/890/1234567890123/"},
        // Beyond 32 bits nothing is cut.
        {9223372036854775807, "/9223372036/854/775/9223372036854775807/"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppBriefInfo::getPath(c.id), c.path) << c.id;
}

TEST_F(AppBriefInfoTest, ReadsARowByColumnNameWithTypedReads) {
    const auto table = tableOf(R"({"header":["cStatus","nAppId","cPackage","sAppName","iVersionCode","iSize",
        "cMd5","cVersionName","iFlowFree"],
        "data":[["1","3000000001","com.x.mail","邮件","12",10485760.5,"abc","1.2",true],
                [0,42,7,null,"x","1e3",null,"",null]]})");
    AppBriefInfo app;
    // Header names pick the fields: "nAppId" fills itemId, "iSize" itemTotalSize, "cStatus"
    // itemSaleStatus. Row 0 shows texts turned into numbers ("12" becomes 12) and true read as a
    // flag of 1.
    ASSERT_TRUE(app.parseDataTable(*table, 0));
    EXPECT_EQ(app.itemSaleStatus, 1);
    EXPECT_EQ(app.itemId, "3000000001");
    EXPECT_EQ(app.itemBundleIdentifier, "com.x.mail");
    EXPECT_EQ(app.itemName, "邮件");
    EXPECT_EQ(app.itemVersionCode, 12);
    EXPECT_DOUBLE_EQ(app.itemTotalSize, 10485760.5);
    EXPECT_EQ(app.itemMd5String, "abc");
    EXPECT_EQ(app.itemVersionName, "1.2");
    EXPECT_EQ(app.itemFlowFlag, 1);
    EXPECT_EQ(app.itemDesc, std::nullopt);  // no such column

    // Numbers give no text and non-numeric texts give 0; a second read replaces every field.
    ASSERT_TRUE(app.parseDataTable(*table, 1));
    EXPECT_EQ(app.itemSaleStatus, 0);
    EXPECT_EQ(app.itemId, std::nullopt);
    EXPECT_EQ(app.itemBundleIdentifier, std::nullopt);
    EXPECT_EQ(app.itemName, std::nullopt);
    EXPECT_EQ(app.itemVersionCode, 0);
    // The text "1e3" is read in exponent form as 1000, while "x" for the version code gave 0.
    EXPECT_DOUBLE_EQ(app.itemTotalSize, 1000);
    // An empty text is kept as an empty string, unlike the null name above, which reads as
    // nullopt.
    EXPECT_EQ(app.itemVersionName, "");
}

TEST_F(AppBriefInfoTest, RowsOutsideTheTableAndNonDictionariesChangeNothing) {
    const auto table = tableOf(R"({"header":["nAppId"],"data":[["1"]]})");
    AppBriefInfo app;
    app.itemId = "kept";
    // The table has one row, so index 1 is past its end and -1 before its start; both fail without
    // touching a field.
    EXPECT_FALSE(app.parseDataTable(*table, 1));
    EXPECT_FALSE(app.parseDataTable(*table, -1));
    EXPECT_FALSE(app.parseData(core::Value::array({core::Value::object()})));
    EXPECT_FALSE(app.parseData(core::Value("x")));
    EXPECT_EQ(app.itemId, "kept");

    EXPECT_TRUE(app.parseData(*core::parseJson(R"({"nAppId":"9","sAppDesc":"d","iSize":"2048"})")));
    EXPECT_EQ(app.itemId, "9");
    EXPECT_EQ(app.itemDesc, "d");
    EXPECT_DOUBLE_EQ(app.itemTotalSize, 2048);
}

TEST_F(AppBriefInfoTest, LocalPathsStayInsideThePackagesFolder) {
    const AppBriefInfo app = appNamed("com.x.mail", "12345", "1.2.3");
    // The folder is IPA/<package>_<id>_<version> with <package>.ipa inside it; false gives the
    // folder alone.
    EXPECT_EQ(app.getLocalPath(true), "IPA/com.x.mail_12345_1.2.3/com.x.mail.ipa");
    EXPECT_EQ(app.getLocalPath(false), "IPA/com.x.mail_12345_1.2.3");
    EXPECT_EQ(app.getLocalTempPath(true), "IPA/com.x.mail_12345_1.2.3/com.x.mail.tmp");
    EXPECT_EQ(app.getLocalTempPath(false), "IPA/com.x.mail_12345_1.2.3");
    EXPECT_EQ(app.getPlistPath(true), std::nullopt);

    const struct {
        std::optional<std::string> package, id, version;
    } refused[] = {
        {"../../Documents/local", "1", "1.0"},
        {"..", "1", "1.0"},
        {"com.x", "1", "."},
        {"com/x", "1", "1.0"},
        {"com.x", "1\\2", "1.0"},
        {"com.x", std::string("1\0", 2), "1.0"},
        {"com.x", "1", "1.0\n"},
        {"", "1", "1.0"},
        {"com.x", std::nullopt, "1.0"},
        {"com.x", "1", std::nullopt},
    };
    // The cases cover parent references, both kinds of separator, a NUL byte kept by the
    // two-character string, a trailing newline, an empty package and a missing id or version; any
    // one of them makes every path nullopt.
    for (const auto& c : refused) {
        const AppBriefInfo hostile = appNamed(c.package, c.id, c.version);
        EXPECT_EQ(hostile.getLocalPath(true), std::nullopt)
            << c.package.value_or("-") << " " << c.version.value_or("-");
        EXPECT_EQ(hostile.getLocalPath(false), std::nullopt);
        EXPECT_EQ(hostile.getLocalTempPath(true), std::nullopt);
    }
    // Names that merely hold dots or other scripts are fine.
    EXPECT_EQ(appNamed("..x", "1", "v1..2").getLocalPath(true), "IPA/..x_1_v1..2/..x.ipa");
    EXPECT_EQ(appNamed("邮件", "1", "1").getLocalPath(false), "IPA/邮件_1_1");
}

TEST_F(AppBriefInfoTest, DetailPathDoublesTheSlashAfterAppSpace) {
    // getPath starts with its own slash, so joining it after "/appSpace/" doubles the slash; the
    // id then appears once more before detail.json.
    EXPECT_EQ(appNamed("p", "12345", "1").getDetailInfoPath(),
              StorePlatformHost::baseURL() + "/appSpace//0/0/12/12345/12345/detail.json");
    // A text that is no number gives the id path of 0; its text is escaped into its segment.
    EXPECT_EQ(appNamed("p", "../x?y", "1").getDetailInfoPath(),
              StorePlatformHost::baseURL() + "/appSpace//0/0/0/0/..%2Fx%3Fy/detail.json");
}

TEST_F(AppBriefInfoTest, KindsAddTheirOwnField) {
    const auto table = tableOf(R"({"header":["nAppId","cUpdate","cPicUrl","nParamId","sGameName"],
        "data":[["1","1","http://p/1.png","5000000000","游戏"]]})");
    CanUpdateAppInfo update;
    ASSERT_TRUE(update.parseDataTable(*table, 0));
    EXPECT_EQ(update.itemId, "1");
    EXPECT_TRUE(update.bCanUpdate);
    ASSERT_TRUE(update.parseData(*core::parseJson(R"({"nAppId":"2","cUpdate":0})")));
    EXPECT_FALSE(update.bCanUpdate);

    AppDetailInfo detail;
    // The detail kind refuses this row although it has nAppId, and leaves itemId unset.
    EXPECT_FALSE(detail.parseDataTable(*table, 0));
    EXPECT_EQ(detail.itemId, std::nullopt);

    PromoteAppInfo promotion;
    ASSERT_TRUE(promotion.parseDataTable(*table, 0));
    // nParamId holds 5,000,000,000, beyond 32 bits, and is read whole.
    EXPECT_EQ(promotion.promoteParam, 5'000'000'000);
    EXPECT_EQ(promotion.itemName, "游戏");
    EXPECT_EQ(promotion.itemAdPicUrl, "http://p/1.png");
    EXPECT_FALSE(promotion.parseDataTable(*table, 1));
}
