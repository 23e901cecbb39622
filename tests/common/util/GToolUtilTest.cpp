/*
 * Exercises GToolUtil's standalone helpers one behaviour at a time, from emptiness checks and
 * hashing through query building, GB18030 escaping, text and date formatting, to the cache folder,
 * device and network reports and a synchronous download. Most tests are tables of inputs and
 * expected outputs walked by a loop that prints the input when a check fails. Device facts, the TZ
 * variable and the shared reachability monitor are process-wide, so the tests that rely on them
 * set them first. The resource test runs in a fresh process, and the download test gets its
 * replies from a loopback server.
 */
#include "common/util/GToolUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "common/util/GReachability.h"
#include "common/util/GTelephonyNetworkInfoAddition.h"
#include "platform/core/Sandbox.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/Reachability.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestResources.h"

using core::Value;

namespace {

// Builds a scripted loopback reply with the given status and body for the download test.
testsupport::ScriptedReply reply(int status, std::string body) {
    testsupport::ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Sets TZ and calls tzset so that local-time formatting follows the named zone for the rest of the
// process.
void useDeviceZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

}  // namespace

TEST(GToolUtil, EmptinessTestsTellNumbersFromTexts) {
    // empty is the answer expected from isEmpty, and emptyStr is the answer expected from
    // isEmptyStr.
    struct Case {
        Value value;
        bool empty, emptyStr;
    } cases[] = {
        {Value(), true, true},         {Value(""), true, true},     {Value(0), true, false},
        {Value(0.0), true, false},     {Value("0"), false, false},  {Value(" "), false, false},
        {Value(7), false, false},      {Value(false), true, false}, {Value::array(), false, false},
    };
    // isEmpty treats null, the empty text, zero numbers and false as empty, but not the text "0",
    // a blank or an empty array. isEmptyStr is true only for null and the empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(GToolUtil::isEmpty(c.value), c.empty) << c.value.dump();
        EXPECT_EQ(GToolUtil::isEmptyStr(c.value), c.emptyStr) << c.value.dump();
    }
    // An absent optional string counts as empty, while a present "0" does not.
    EXPECT_TRUE(GToolUtil::isEmpty(std::optional<std::string>()));
    EXPECT_FALSE(GToolUtil::isEmpty(std::optional<std::string>("0")));
}

TEST(GToolUtil, Md5IsLowerCaseHexOfTheUtf8Bytes) {
    // Digests come back as 32 lower-case hex characters, and the empty input still yields a digest
    // rather than an empty result.
    EXPECT_EQ(GToolUtil::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GToolUtil::md5(std::string_view("abc\0x", 5)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GToolUtil::md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    EXPECT_EQ(GToolUtil::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(GToolUtil, QueryPairsAreAppendedAndEscapedOverGb18030) {
    struct Case {
        std::optional<std::string> url;
        Value params;
        std::string expected;
    } cases[] = {
        {std::nullopt, Value::object({{"k", "v"}}), ""},
        {"http://h/p", Value::object({{"k", "v"}}), "http://h/p?k=v"},
        {"http://h/p?x=1", Value::object({{"k", "v"}}), "http://h/p?x=1&k=v"},
        {"http://h/p", Value::object({{"b", 2}, {"a", "x"}}), "http://h/p?b=2&a=x"},
        {"http://h/p", Value::object({{"q", "a b&中"}}), "http://h/p?q=a%20b%26%D6%D0"},
        {"http://h/p", Value::object({{"名", "~-_."}}), "http://h/p?%C3%FB=~-_."},
        {"http://h/p", Value::object({{"r", "!*'();:@&=+$,/?%#[]\""}}),
         "http://h/p?r=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22"},
        // The URL part is copied as it stands.
        {"http://h/中 文", Value::object({{"k", true}}), "http://h/中 文?k=1"},
        {"http://h/p", Value::object(), "http://h/p"},
        {"http://h/p", Value(), "http://h/p"},
    };
    // A missing URL gives the empty text. Pairs are joined with "?", or with "&" when the URL
    // already has a query, and follow the object's insertion order (b before a). Keys and values
    // are GB18030-encoded and percent-escaped, except letters, digits and ~-_. which stay as they
    // are, and true is written as 1. Empty or null params leave the URL unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(GToolUtil::addQueryStringToUrl(c.url, c.params), c.expected) << c.params.dump();
    }
}

TEST(GToolUtil, UnescapingDecodesGb18030AndKeepsReservedEscapes) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"%D6%D0%CE%C4", "中文"},
        {"a%41b", "aAb"},
        {"%D6%D0%26%41", "中%26A"},
        {"%20%2F%3f", "%20%2F%3f"},
        {"%81%40", "丂"},            // the second byte is "@" but belongs to the character
        {"%94%39%FC%36", "😀"},       // four-byte sequence
        {"%949%FC6", "😀"},           // its digits left unescaped, as encoders leave them
        {"%81A%810%810x", "丄\u0080x"},
        {"%D6\xE4\xB8\xAD", std::nullopt},  // a character finished by a byte that is no escape
        {"plain 中", "plain 中"},
        {"%D6", std::nullopt},        // a character cut short
        {"%FF%FF", std::nullopt},
        {"%G1", std::nullopt},
        {"abc%4", std::nullopt},
    };
    // Escapes decode as GB18030 bytes. An escape that decodes to a reserved ASCII character, such
    // as space, & or /, stays escaped, unless it is the trailing byte of a multi-byte character,
    // as %40 is in %81%40. Plain digits and letters may also complete a multi-byte character. A
    // cut-short or invalid sequence, a non-hex digit, a raw byte after a lead byte, or a short
    // escape gives no result.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::urlUnescape(c.text), c.expected) << c.text;
    // Escaping and then unescaping returns the text, except that reserved characters come back
    // escaped, so the space stays %20.
    EXPECT_EQ(GToolUtil::urlUnescape(GToolUtil::urlEscape("中文 ~x")), "中文%20~x");
    // Characters that take two or four GB18030 bytes, and U+0080, come through the round trip
    // unchanged.
    EXPECT_EQ(GToolUtil::urlUnescape(GToolUtil::urlEscape("們丂😀\u0080")), "們丂😀\u0080");
}

TEST(GToolUtil, ParsesQueryPiecesWithoutDecoding) {
    struct Case {
        const char* text;
        Value expected;
    } cases[] = {
        {"http://h/p?a=1&b=%20", Value::object({{"a", "1"}, {"b", "%20"}})},
        {"a=1&a=2", Value::object({{"a", "2"}})},
        {"x?flag&k=", Value::object({{"flag", " "}, {"k", ""}})},
        {"x?k=a=b", Value::object({{"k", "a=b"}})},
        {"x?k==", Value::object({{"k", "="}})},
        {"http://h/p?", Value::object({{"http://h/p?", " "}})},
    };
    // Only the part after "?" is read, or the whole text when there is no "?". Pieces split at "&"
    // and at the first "=", and values stay escaped. A later duplicate key wins, and a piece
    // without "=" maps to a single space. A text that ends at its "?" is taken whole as one key.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::parsetUrl(c.text), c.expected) << c.text;
}

TEST(GToolUtil, GroupsElevenCharacterPhoneNumbers) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"13800138000", "138 0013 8000"},
        {"abcdefghijk", "abc defg hijk"},
        {"一二三四五六七八九十壹", "一二三 四五六七 八九十壹"},
        {"1380013800", "1380013800"},
        {"138001380001", "138001380001"},
        {"", ""},
        // Eleven UTF-16 units, but a two-unit character straddles the first boundary.
        {"12😀4567890", "12😀4567890"},
        {"123😀678901", "123 😀67 8901"},
    };
    // Only texts of exactly eleven UTF-16 units are grouped 3-4-4, with the count taken in those
    // units. If a surrogate pair straddles the cut after the third unit, the text is left as it
    // is. A pair that lies wholly inside the second group stays in that group, so "123😀678901"
    // splits as 123 / 😀67 / 8901.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::formatPhoneSpecifiedString(c.text), c.expected) << c.text;
}

TEST(GToolUtil, WritesDurationsInDaysHoursMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {59, "59秒"},         {61, "01分01秒"},       {3661, "01小时01分01秒"},
        {90061, "1天01小时01分01秒"}, {5.9, "05秒"}, {0, "00秒"},
        {86400, "1天00小时00分00秒"}, {3600, "01小时00分00秒"},
    };
    // Fractions are dropped, so 5.9 gives 05秒. Units start from the largest nonzero one. Hours,
    // minutes and seconds are padded to two digits, while days are not. For 90061: one day is
    // 86400, leaving 3661, which is 1 hour, 1 minute and 1 second.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::stringFromTimeInterval(c.seconds), c.expected) << c.seconds;
}

TEST(GToolUtil, ComparesVersionsPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"2.0", "2", 0},   {"1.2", "1.2.0", 0}, {"1.2.1", "1.2", 1},
        {"1.a", "1.0", 0},  {"1.2b", "1.2", 0},  {"", "0", 0},      {"3", "10", -1},     {"1.-1", "1", 0},
        {"1. 2", "1.0", 0}, {"-1", "0", 0},      {"1.2x", "1.3", -1},
    };
    // Parts split at "." are compared as numbers, and missing parts count as 0. Each part is read
    // by its leading digits, so "1.10" beats "1.9" and "1.2b" equals "1.2". A part with no leading
    // digit, a leading blank or a minus sign reads as 0, which makes "-1" equal to "0".
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::compareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(GToolUtil, CountsWordsWithAsciiAtHalfWeight) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"abc", 2},  {"中文", 2},      {"   ", 0},       {"", 0},     {"a b", 2},
        {"中 a", 2}, {"\u3000\t ", 0}, {"\u3000中", 2}, {"😀", 2},   {"ab", 1},
    };
    // A text made only of blanks counts 0. Otherwise each ASCII unit, blanks included, counts half
    // and every other UTF-16 unit counts 1, so 😀 counts 2, and the sum is rounded up. For example,
    // "abc" is 1.5 and gives 2, "a b" is also 1.5 and gives 2, and "ab" gives 1.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::gCountWord(c.text), c.expected) << c.text;
}

TEST(GToolUtil, StripsTagsKeepingLineBreaks) {
    struct Case {
        const char* html;
        // The text expected once the tags are gone; line breaks come only from lower-case br and
        // from closing p, div and td tags.
        const char* text;
    } cases[] = {
        {"<p>Hello</p><br><script>var x = 1;</script>World", "Hello\n\nWorld"},
        {"no tags &amp; all", "no tags &amp; all"},
        {"<div>a</div><td>b</td>", "a\nb\n"},
        {"x<style>p{}</style>y<img src=a>hidden<b>z", "xyz"},
        {"a<>gone<i>b", "ab"},
        {"<BR>upper <Script>kept", "upper kept"},
        {"a<unclosed", "a"},
        {"", ""},
    };
    // Script and style elements lose their contents as well as their tags, and entities stay as
    // written. Matching is case-sensitive, so BR adds no break and Script keeps its contents. An
    // empty <> does not end a tag, so <>gone<i> goes as one, and an unclosed tag drops the rest of
    // the text.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::stripTags(c.html), c.text) << c.html;
}

TEST(GToolUtil, TrimsBlanksAndLineEndsAndListsObjectValues) {
    // Blanks and line ends, including the ideographic space, go from both ends while inner spaces
    // stay. An absent text stays absent.
    EXPECT_EQ(GToolUtil::trim(std::string(" \t\n a b \r\n\u3000")), "a b");
    EXPECT_EQ(GToolUtil::trim(std::string("  ")), "");
    EXPECT_EQ(GToolUtil::trim(std::string("x")), "x");
    EXPECT_FALSE(GToolUtil::trim(std::nullopt));

    // makeArray lists an object's values in insertion order and returns arrays and scalars
    // unchanged; null stays null.
    EXPECT_EQ(GToolUtil::makeArray(Value::object({{"b", 1}, {"a", "x"}})), Value::array({1, "x"}));
    EXPECT_EQ(GToolUtil::makeArray(Value::array({3})), Value::array({3}));
    EXPECT_EQ(GToolUtil::makeArray(Value("t")), Value("t"));
    EXPECT_TRUE(GToolUtil::makeArray(Value()).is_null());
}

TEST(GToolUtil, BuildsProductImageAddresses) {
    struct Case {
        std::optional<std::string> id;
        const char* type;
        int index;
        std::optional<std::string> expected;
    } cases[] = {
        {"12-34-5678", "big", 0, "http://img.vorndal.example/product/big/12/34/12-34-5678.jpg"},
        {"12-34-5678R9", "big", 3, "http://img.vorndal.example/product/big/12/34/12-34-5678-03.jpg"},
        {"12-34-5678", "s", 12, "http://img.vorndal.example/product/s/12/34/12-34-5678-12.jpg"},
        {"12-34", "s", 10, "http://img.vorndal.example/product/s///12-34-10.jpg"},
        {"R1-2-3", "s", 0, "http://img.vorndal.example/product/s///.jpg"},
        {std::nullopt, "s", 0, std::nullopt},
    };
    // The id is first cut before its first "R". When what remains has three dash-separated parts,
    // the first two become folders; otherwise the folders are empty, as with "12-34" and with the
    // empty remainder of "R1-2-3". Index 0 adds no suffix, and other indexes add a two-digit
    // "-NN", so 3 gives -03. An absent id gives no address.
    for (const auto& c : cases) EXPECT_EQ(GToolUtil::getProductPic(c.id, c.type, c.index), c.expected);
}

TEST(GToolUtil, MapsCategoryListsToConditions) {
    const Value nine = Value::array({"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"});
    // Items 0, 2, 4, 6, 7 and 8 map to cid, sort, pp, p, option and q, and the odd items 1, 3 and
    // 5 are skipped.
    EXPECT_EQ(GToolUtil::convertCategoryArrayToDictionary(nine),
              Value::parse(R"({"cid":"c0","sort":"c2","pp":"c4","p":"c6","option":"c7","q":"c8"})"));
    Value eight = nine;
    eight.erase(8);
    // Without a ninth item, q is left out and the other five keys remain.
    EXPECT_FALSE(GToolUtil::convertCategoryArrayToDictionary(eight).contains("q"));
    EXPECT_EQ(GToolUtil::convertCategoryArrayToDictionary(eight).size(), 5u);
    // Too short a list gives an empty object, while an empty list or null gives null.
    EXPECT_EQ(GToolUtil::convertCategoryArrayToDictionary(Value::array({1, 2})), Value::object());
    EXPECT_TRUE(GToolUtil::convertCategoryArrayToDictionary(Value::array()).is_null());
    EXPECT_TRUE(GToolUtil::convertCategoryArrayToDictionary(Value()).is_null());

    Value ten = nine;
    ten.push_back("extra");
    // Items map in order to path, option, areacode, q, classid, sort, p, pp and price, and a tenth
    // item is ignored. A shorter list fills only as many keys as it has items, each keeping its
    // type, and an empty list gives an empty object.
    EXPECT_EQ(GToolUtil::convertNewCateConditionToDictionary(ten),
              Value::parse(R"({"path":"c0","option":"c1","areacode":"c2","q":"c3","classid":"c4","sort":"c5",
                               "p":"c6","pp":"c7","price":"c8"})"));
    EXPECT_EQ(GToolUtil::convertNewCateConditionToDictionary(Value::array({"x", 2})),
              Value::parse(R"({"path":"x","option":2})"));
    EXPECT_EQ(GToolUtil::convertNewCateConditionToDictionary(Value::array()), Value::object());
}

TEST(GToolUtil, FormatsAndConvertsDates) {
    useDeviceZone("Asia/Shanghai");
    // 2017-03-05 14:07:09 UTC.
    const double moment = 1488722829.0;
    // With no zone, the device zone (eight hours ahead here) is used. A named zone overrides it,
    // and an unknown name falls back to the device zone.
    EXPECT_EQ(GToolUtil::formatDate(moment, "yyyy-MM-dd HH:mm:ss", std::nullopt), "2017-03-05 22:07:09");
    EXPECT_EQ(GToolUtil::formatDate(moment, "HH:mm", "GMT"), "14:07");
    EXPECT_EQ(GToolUtil::formatDate(moment, "HH:mm", "America/New_York"), "09:07");
    EXPECT_EQ(GToolUtil::formatDate(moment, "HH:mm", "Nowhere/Atlantis"), "22:07");
    // With no format, the result is the whole number of seconds since the epoch, with the fraction
    // dropped.
    EXPECT_EQ(GToolUtil::formatDate(moment + 0.9, std::nullopt, "GMT"), "1488722829");
    // Not above 0 means now.
    const long long now = std::stoll(GToolUtil::formatDate(0, std::nullopt, std::nullopt));
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 5.0);
    // -1 also means now, so a four-digit year comes back.
    EXPECT_EQ(GToolUtil::formatDate(-1, "yyyy", std::nullopt).size(), 4u);

    // The text is parsed with the first format and written with the second. When parsing fails,
    // the input comes back if no output format is given, and nothing comes back otherwise.
    EXPECT_EQ(GToolUtil::getDateTimeString("2017-03-05 22:07:09", "yyyy-MM-dd HH:mm:ss", "yyyyMMdd HHmm"),
              "20170305 2207");
    EXPECT_EQ(GToolUtil::getDateTimeString("not a date", "yyyy-MM-dd", std::nullopt), "not a date");
    EXPECT_FALSE(GToolUtil::getDateTimeString("not a date", "yyyy-MM-dd", "yyyy"));
    EXPECT_EQ(GToolUtil::getDAteTimeNow().size(), 19u);
}

TEST(GToolUtil, CacheFolderIsCreatedAndOnlyPlainNamesAreLookedUp) {
    const auto folder = GToolUtil::getAppSelfCacheFolder();
    // The folder is "cachem" under the sandbox documents directory and exists once the call
    // returns.
    EXPECT_EQ(folder, core::Sandbox::documents() / "cachem");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder / "a.png", core::bytesOf("x")));
    ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::documents() / "outside.txt", core::bytesOf("x")));
    EXPECT_TRUE(GToolUtil::fileISExist("a.png"));
    EXPECT_FALSE(GToolUtil::fileISExist("b.png"));
    // Names are looked up only inside the cache folder. A name stepping out with "..", the empty
    // name and ".." itself are all reported absent, even though outside.txt exists one level up.
    EXPECT_FALSE(GToolUtil::fileISExist("../outside.txt"));
    EXPECT_FALSE(GToolUtil::fileISExist(""));
    EXPECT_FALSE(GToolUtil::fileISExist(".."));
}

TEST(GToolUtil, ReadsMessagesFromErrors) {
    const auto withInfo = [](Value info) { return std::optional<core::Error>(core::Error{"d", 1, std::move(info)}); };
    // returnData is read from the userInfo. A text is taken as the message, and an object gives
    // its errMsg text. Any other shape, a missing key or no error at all gives nothing.
    EXPECT_EQ(GToolUtil::checkErrMessage(withInfo(Value::object({{"returnData", "busy"}}))), "busy");
    EXPECT_EQ(GToolUtil::checkErrMessage(withInfo(Value::parse(R"({"returnData": {"errMsg": "bad"}})"))), "bad");
    EXPECT_FALSE(GToolUtil::checkErrMessage(withInfo(Value::parse(R"({"returnData": {"code": 1}})"))));
    EXPECT_FALSE(GToolUtil::checkErrMessage(withInfo(Value::parse(R"({"returnData": 5})"))));
    EXPECT_FALSE(GToolUtil::checkErrMessage(withInfo(Value::object())));
    EXPECT_FALSE(GToolUtil::checkErrMessage(std::nullopt));
}

TEST(GToolUtil, DescribesTheDeviceWithOrWithoutCarrier) {
    device::DeviceInfo::Facts facts;
    facts.systemName = "Linux";
    facts.systemVersion = "12.0";
    facts.model = "Desk";
    facts.localizedModel = "Desk";
    device::DeviceInfo::setCurrent(facts);
    // The fields are joined with single spaces, with "unknown" in place of a missing carrier name.
    EXPECT_EQ(GToolUtil::getDeviceInfo(), "Linux 12.0 Desk Desk unknown");
    facts.carrierName = "Vorndal Mobile";
    device::DeviceInfo::setCurrent(facts);
    EXPECT_EQ(GToolUtil::getDeviceInfo(), "Linux 12.0 Desk Desk Vorndal Mobile");
    // sharedTelephonyNetworkInfo hands back the same object on every call.
    EXPECT_EQ(GTelephonyNetworkInfoAddition::sharedTelephonyNetworkInfo(),
              GTelephonyNetworkInfoAddition::sharedTelephonyNetworkInfo());
}

TEST(GToolUtil, ReportsTheSharedMonitorsNetworkStatus) {
    auto& monitor = net::Reachability::shared();
    struct Case {
        net::NetworkStatus status;
        int expected;
        bool wifi;
    } cases[] = {
        {net::NetworkStatus::notReachable, 0, false},
        {net::NetworkStatus::reachableViaWWAN, 1, false},
        {net::NetworkStatus::reachableViaWiFi, 2, true},
    };
    for (const auto& c : cases) {
        monitor.setProbe([s = c.status] { return s; });
        // Not reachable maps to 0, cellular to 1 and Wi-Fi to 2, and only Wi-Fi makes
        // isNetworkWifiStatus true.
        EXPECT_EQ(GToolUtil::checkNetworkStatus(), c.expected);
        EXPECT_EQ(GToolUtil::isNetworkWifiStatus(), c.wifi);
    }

    // A monitor set in its place answers instead, until it is taken away again.
    auto cellular = std::make_shared<net::Reachability>();
    cellular->setProbe([] { return net::NetworkStatus::reachableViaWWAN; });
    // The installed monitor is what sharedReachability returns, and checkNetworkStatus reads its
    // probe instead of the shared monitor's.
    GReachability::setSharedReachability(cellular);
    EXPECT_EQ(GReachability::sharedReachability(), cellular);
    EXPECT_EQ(GToolUtil::checkNetworkStatus(), 1);
    // nullptr removes the installed monitor, and the shared monitor answers again with its last
    // probe, which reports Wi-Fi.
    GReachability::setSharedReachability(nullptr);
    EXPECT_EQ(GReachability::sharedReachability().get(), &monitor);
    EXPECT_EQ(GToolUtil::checkNetworkStatus(), 2);
}

TEST(GToolUtil, ReadsTheRevisionResourceOnlyWhenPresentAndAscii) {
    // Runs in a fresh process with its own resource folder from useResources, so this setup stays
    // out of the other tests.
    testsupport::inFreshProcess([] {
        const auto resources = testsupport::useResources({});
        std::filesystem::remove(resources / "svninfo.txt");
        EXPECT_FALSE(GToolUtil::svnVersion());
        std::ofstream(resources / "svninfo.txt") << "r1234\n";
        // The file's text is returned as it is, trailing newline included.
        EXPECT_EQ(GToolUtil::svnVersion(), "r1234\n");
        std::ofstream(resources / "svninfo.txt") << "r\xE4";
        // A non-ASCII byte in the file gives no result.
        EXPECT_FALSE(GToolUtil::svnVersion());
    });
}

TEST(GToolUtil, DownloadsGb18030TextSynchronously) {
    testsupport::LoopbackServer server;
    server.route("GET", "/gbk", reply(200, "\xD6\xD0\xCE\xC4 ok"));
    server.route("GET", "/bad", reply(200, "\xFF\xFF"));
    server.route("GET", "/gone", reply(404, "\xD6\xD0"));
    // The body is decoded from GB18030 into UTF-8. An undecodable body, a 404 status and a refused
    // connection each give no result.
    EXPECT_EQ(GToolUtil::UTF82GBK(server.url("/gbk")), "中文 ok");
    EXPECT_FALSE(GToolUtil::UTF82GBK(server.url("/bad")));
    EXPECT_FALSE(GToolUtil::UTF82GBK(server.url("/gone")));
    EXPECT_FALSE(GToolUtil::UTF82GBK("http://127.0.0.1:1/none"));
    EXPECT_EQ(server.requestsFor("/gbk").size(), 1u);
}
