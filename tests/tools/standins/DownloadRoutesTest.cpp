// The package files the catalogue's download addresses point at, as the download manager fetches them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/crypto/Md5.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

using DownloadRoutesTest = standinstest::StandinsFixture;

}  // namespace

TEST_F(DownloadRoutesTest, APackageComesWholeOrFromWhereAPartialFileEnds) {
    httplib::Client http(server->origin());
    const auto whole = http.Get("/store/files/demo-small.ipa");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    ASSERT_EQ(whole->body.size(), 256u * 1024);
    // The digest the catalogue lists for it.
    EXPECT_EQ(crypto::Md5::hex(whole->body), "2e4db05c198015b03aa119ad2b3de4a8");

    const auto rest = http.Get("/store/files/demo-small.ipa", httplib::Headers{{"Range", "bytes=1000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes 1000-262143/262144");
    EXPECT_EQ(rest->body, whole->body.substr(1000));

    const auto beyond = http.Get("/store/files/demo-small.ipa", httplib::Headers{{"Range", "bytes=262144-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
}
