// The services tab's rows for a card: page addresses, the card type in its page, the switches.
#include "services/business/ServiceRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/Url.h"

namespace {

// The base every page LINK begins with. forCard receives it, and page() builds the expected
// addresses from it.
constexpr const char* kBase = "https://api.vorndal.example";
using Segment = ServiceRows::Segment;

// Joins the base and the path with exactly one slash.
std::string page(const std::string& path) { return std::string(kBase) + "/" + path; }

// Section key -> the rows' names, in order.
std::map<std::string, std::vector<std::string>> names(const ServiceSections& sections) {
    // A std::map, so sections come out ordered by key whatever order forCard used. at("NAME")
    // throws if a row lacks a name.
    std::map<std::string, std::vector<std::string>> result;
    for (const auto& [key, rows] : sections) {
        auto& list = result[key];
        for (const auto& row : rows) list.push_back(row.at("NAME").get<std::string>());
    }
    return result;
}

// Returns the first row with that name across all sections, or nullptr if there is none. The
// pointer stays valid only as long as sections does.
const core::Value* rowNamed(const ServiceSections& sections, const std::string& name) {
    for (const auto& [key, rows] : sections) {
        for (const auto& row : rows) {
            if (row.at("NAME") == name) return &row;
        }
    }
    return nullptr;
}

}  // namespace

TEST(ServiceRowsTest, BothSegmentsHoldTheirRowsWithFullPageAddressesOrAnAction) {
    const auto queries = ServiceRows::forCard(Segment::queries, kBase, "4", {});
    const auto processes = ServiceRows::forCard(Segment::processes, kBase, "4", {});
    EXPECT_EQ(names(queries), (std::map<std::string, std::vector<std::string>>{
                                  {"A", {"查话费", "查账单", "查详单"}}, {"B", {"购包记录", "领包记录"}}}));
    EXPECT_EQ(names(processes), (std::map<std::string, std::vector<std::string>>{
                                    {"A", {"升级4G", "续约及资费变更", "来电显示"}},
                                    {"B", {"购买资费包", "免费领包", "语音流量互转"}},
                                    {"C", {"补换卡", "我要发票"}}}));
    for (const auto* sections : {&queries, &processes}) {
        for (const auto& [key, rows] : *sections) {
            for (const auto& row : rows) {
                SCOPED_TRACE(row.dump());
                // Every row needs a login, whichever segment it is in.
                EXPECT_EQ(row.at("MNeedLogin"), "1");
                EXPECT_TRUE(row.at("IMAGE").is_string() && row.at("DESC").is_string());
                // Comparing the two flags with "not equal" means each row has exactly one of LINK
                // or METHOD.
                EXPECT_NE(row.contains("LINK"), row.contains("METHOD"));
                EXPECT_FALSE(row.contains("CLASS"));
            }
        }
    }
    // The balance row opens a scene through METHOD, not a page.
    EXPECT_EQ(*rowNamed(queries, "查话费"), (core::Value{{"IMAGE", "查话费"}, {"NAME", "查话费"},
                                                        {"DESC", "查询您当前的话费余额和余量"}, {"MNeedLogin", "1"},
                                                        {"METHOD", "gotoBalanceScene"}}));
    EXPECT_EQ(rowNamed(queries, "查账单")->at("LINK"), page("mobile/querybill.html"));
    EXPECT_EQ(rowNamed(processes, "升级4G")->at("LINK"), page("international/4G.html"));
    EXPECT_EQ(rowNamed(processes, "补换卡")->at("METHOD"), "changeSimCard");
    EXPECT_EQ(rowNamed(processes, "我要发票")->at("LINK"), page("mobile/bill_1.html"));
}

// forCard percent-escapes the card type and places it between "free_list" and ".html". A missing
// or empty card type gives plain free_list.html.
TEST(ServiceRowsTest, TheCardTypeStaysOneEscapedPathSegmentOfTheFreePackRecordPage) {
    const struct {
        std::optional<std::string> cardType;
        const char* path;
    } cases[] = {
        {"4", "mobile/free_list/free_list4.html"},
        {"9", "mobile/free_list/free_list9.html"},
        {std::nullopt, "mobile/free_list/free_list.html"},
        {"", "mobile/free_list/free_list.html"},
        {"../../admin", "mobile/free_list/free_list..%2F..%2Fadmin.html"},
        {"4?x=1#top", "mobile/free_list/free_list4%3Fx%3D1%23top.html"},
        {"4 &%", "mobile/free_list/free_list4%20%26%25.html"},
        {"卡", "mobile/free_list/free_list%E5%8D%A1.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardType.value_or("<none>"));
        const auto queries = ServiceRows::forCard(Segment::queries, kBase, c.cardType, {});
        const std::string link = rowNamed(queries, "领包记录")->at("LINK");
        EXPECT_EQ(link, page(c.path));
        const auto url = net::Url::parse(link);
        ASSERT_TRUE(url.has_value());
        // Escaping "?" and "#" keeps any query or fragment from appearing.
        EXPECT_FALSE(url->query().has_value());
        EXPECT_FALSE(url->fragment().has_value());
        // "/mobile/free_list" is 17 characters long. The last slash sitting at index 17 shows the
        // card type added no path segment.
        EXPECT_EQ(url->path().rfind('/'), std::string("/mobile/free_list").size());
    }
}

// Switches are keyed by a page's full address. Only the exact value "0" removes a row: "1", "" and
// "00" keep it, and a path without the base matches nothing.
TEST(ServiceRowsTest, OnlyASwitchReadingZeroTakesAPageRowAway) {
    const struct {
        const char* name;
        std::map<std::string, std::string> switches;
        const char* section;
        std::vector<std::string> rows;
    } cases[] = {
        {"pack purchase off", {{page("mobile/pack_buy.html"), "0"}}, "B", {"免费领包", "语音流量互转"}},
        {"pack purchase on", {{page("mobile/pack_buy.html"), "1"}}, "B", {"购买资费包", "免费领包", "语音流量互转"}},
        {"empty switch", {{page("mobile/pack_buy.html"), ""}}, "B", {"购买资费包", "免费领包", "语音流量互转"}},
        {"other text", {{page("mobile/pack_buy.html"), "00"}}, "B", {"购买资费包", "免费领包", "语音流量互转"}},
        {"path without base", {{"/mobile/pack_buy.html", "0"}}, "B", {"购买资费包", "免费领包", "语音流量互转"}},
        {"every row of a section off",
         {{page("mobile/pack_buy.html"), "0"}, {page("mobile/free.html"), "0"}, {page("mobile/transform.html"), "0"}},
         "B",
         {}},
        // Rows without a page, and pages nobody switches, stay whatever the switches say.
        {"action rows and unswitched pages",
         {{page("mobile/bill_1.html"), "1"}, {page("international/4G.html"), "0"}, {page("mobile/auto_showcall.html"), "0"},
          {page("mobile/business.html"), "0"}},
         "C",
         {"补换卡", "我要发票"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto processes = ServiceRows::forCard(Segment::processes, kBase, "4", c.switches);
        // Even when every row of a section is switched off, the section itself stays, so there are
        // always three.
        ASSERT_EQ(processes.size(), 3u);
        EXPECT_EQ(names(processes).at(c.section), c.rows);
    }
}

// forCard works from an untouched table on each call. A removal made for one card therefore never
// carries into the next call.
TEST(ServiceRowsTest, EachCardGetsItsOwnCopyOfThePristineTable) {
    // Card 9's free-pack record page is off; card 4's is not.
    const std::map<std::string, std::string> switches{{page("mobile/free_list/free_list9.html"), "0"},
                                                      {page("mobile/order_list.html"), "0"}};
    // For card 9 both rows go: the order_list switch removes 购包记录 and card 9's own page switch
    // removes 领包记录.
    EXPECT_EQ(names(ServiceRows::forCard(Segment::queries, kBase, "9", switches)).at("B"), std::vector<std::string>{});
    // Card 4's page is a different address, so only 购包记录 is removed.
    EXPECT_EQ(names(ServiceRows::forCard(Segment::queries, kBase, "4", switches)).at("B"),
              std::vector<std::string>{"领包记录"});
    // Nothing taken away before comes back missing once the switches are on again.
    EXPECT_EQ(names(ServiceRows::forCard(Segment::queries, kBase, "9", {})).at("B"),
              (std::vector<std::string>{"购包记录", "领包记录"}));
}
