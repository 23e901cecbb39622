/*
 * Checks that CurlLibrary loads libcurl at run time and, when it cannot, writes the reason into
 * the given string. A missing file is named in that reason, and a library without curl_global_init
 * is refused.
 */
#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::CurlLibrary;

TEST(CurlLibrary, OpensLibcurlAndSaysWhyNotOtherwise) {
    std::string whyNot;
    const CurlLibrary* shared = CurlLibrary::shared(&whyNot);
    ASSERT_NE(shared, nullptr) << whyNot;
    EXPECT_STREQ(shared->easy_strerror(CURLE_OK), "No error");
    EXPECT_EQ(shared->getdate("Sun, 06 Nov 1994 08:49:37 GMT", nullptr), 784111777);

    EXPECT_FALSE(CurlLibrary::open("libvorndal-missing.so.9", whyNot).has_value());
    EXPECT_NE(whyNot.find("libvorndal-missing.so.9"), std::string::npos) << whyNot;
    // A library that is there but is not libcurl.
    EXPECT_FALSE(CurlLibrary::open("libz.so.1", whyNot).has_value());
    EXPECT_EQ(whyNot, "libcurl has no curl_global_init");
}

}  // namespace
