// Set-Cookie fields of a reply, read and stored as the network thread does. The input's first line
// is the address the reply came from (a fixed one when it is no URL); every further line is one field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t firstEnd = std::min(input.find('\n'), input.size());
    const auto url = net::Url::parse(input.substr(0, firstEnd))
                         .value_or(*net::Url::parse("https://www.vorndal.example/shop/list.html"));

    net::HttpHeaders headers;
    for (std::size_t start = firstEnd + 1; start < input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        headers.add("Set-Cookie", std::string(input.substr(start, end - start)));
        start = end + 1;
    }
    const auto cookies = net::CookieStore::cookiesFromHeaders(headers, url);
    for (const auto& cookie : cookies) {
        fuzzCheck(cookie.matchesDomain(url.host()), "a cookie goes back to the host that set it");
        fuzzCheck(cookie.matchesPath(cookie.path()), "a cookie's own path matches it");
    }
    net::CookieStore store;
    store.setCookies(cookies);
    (void)net::CookieStore::cookieHeader(store.cookiesForUrl(url));
    return 0;
}
