/*
 * Builds the services tab's rows from one static table. forCard walks the table in order, keeps
 * the rows of the asked segment, groups them by section letter and turns each into a JSON object
 * of texts. A row with a page gets the full address, with the card type filled in, and is dropped
 * when the switches map that address to "0"; a row without one gets its method name. Each call
 * returns a fresh copy.
 */
#include "services/business/ServiceRows.h"

#include <string_view>

#include "account/passport/LoginViewModel.h"

namespace {

// forCard tests link first, so a row with a link never gets its method.
struct BuiltInRow {
    ServiceRows::Segment segment;
    const char* section;
    const char* image;
    const char* name;
    const char* desc;
    // Exactly one of the two.
    const char* link;
    const char* method;
};

using enum ServiceRows::Segment;

// The card type goes where this stands in a page path.
constexpr std::string_view kCardTypeSlot = "%@";

constexpr BuiltInRow kBuiltInRows[] = {
    {queries, "A", "查话费", "查话费", "查询您当前的话费余额和余量", nullptr, "gotoBalanceScene"},
    {queries, "A", "账单", "查账单", "查询您最近三个月的账单", "mobile/querybill.html", nullptr},
    {queries, "A", "详单-1", "查详单", "查询您最近三个月的详单", "mobile/bill_detail.html", nullptr},
    {queries, "B", "购包记录", "购包记录", "查询您所有的资费包购买记录", "mobile/order_list.html", nullptr},
    {queries, "B", "领包记录", "领包记录", "查询您的免费领取资费包记录", "mobile/free_list/free_list%@.html", nullptr},
    {processes, "A", "4g", "升级4G", "3G变更为4G网络，速度更快", "international/4G.html", nullptr},
    {processes, "A", "续约变更", "续约及资费变更", "继续使用当前宙卡或变更为其他宙卡", "mobile/business.html", nullptr},
    {processes, "A", "来电显示", "来电显示", "开通或关闭来电显示业务", "mobile/auto_showcall.html", nullptr},
    {processes, "B", "购包记录", "购买资费包", "购买宙卡语音包、流量包和短信包", "mobile/pack_buy.html", nullptr},
    {processes, "B", "领包记录", "免费领包", "免费领取宙卡资费包", "mobile/free.html", nullptr},
    {processes, "B", "语音流量互转-1", "语音流量互转", "语音和流量相互转换（仅限199宙卡）", "mobile/transform.html", nullptr},
    {processes, "C", "补换卡", "补换卡", "更换SIM业务", nullptr, "changeSimCard"},
    {processes, "C", "发票", "我要发票", "开具资费包购买发票", "mobile/bill_1.html", nullptr},
};

// Replaces only the first "%@": "mobile/free_list/free_list%@.html" becomes
// "mobile/free_list/free_list" + the card's path text + ".html". A path without the slot is
// returned unchanged.
std::string pathForCard(std::string_view path, const std::optional<std::string>& cardType) {
    const auto slot = path.find(kCardTypeSlot);
    if (slot == std::string_view::npos) return std::string(path);
    return std::string(path.substr(0, slot)) + LoginViewModel::cardTypeInPath(cardType) +
           std::string(path.substr(slot + kCardTypeSlot.size()));
}

// Only an exact "0" turns a page off; a missing key or any other value keeps the row.
bool switchedOff(const std::map<std::string, std::string>& switches, const std::string& page) {
    const auto found = switches.find(page);
    return found != switches.end() && found->second == "0";
}

}  // namespace

std::string ServiceRows::pageAddress(const std::string& baseURL, const std::string& path) { return baseURL + "/" + path; }

ServiceSections ServiceRows::forCard(Segment segment, const std::string& baseURL, const std::optional<std::string>& cardType,
                                     const std::map<std::string, std::string>& switches) {
    ServiceSections sections;
    for (const BuiltInRow& row : kBuiltInRows) {
        if (row.segment != segment) continue;
        // The section is created before the switch check, which is why it survives when every one
        // of its rows is dropped.
        auto& section = sections[row.section];
        core::Value item{{"IMAGE", row.image}, {"NAME", row.name}, {"DESC", row.desc}, {"MNeedLogin", "1"}};
        if (row.link) {
            const std::string page = pageAddress(baseURL, pathForCard(row.link, cardType));
            // The lookup key is the full address after the card type is filled in, so the switches
            // must name pages that way.
            if (switchedOff(switches, page)) continue;
            item["LINK"] = page;
        } else {
            item["METHOD"] = row.method;
        }
        section.push_back(std::move(item));
    }
    return sections;
}
