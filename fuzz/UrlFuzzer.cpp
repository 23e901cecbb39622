// URLs as the network layer reads them: the input's first line is an address, the rest a reference
// (a link or a Location header) followed from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const auto base = net::Url::parse(input.substr(0, lineEnd));
    if (!base) return 0;
    fuzzCheck(!base->host().empty() && base->path().starts_with("/"), "a URL has a host and a path");
    fuzzCheck(base->port() >= 0 && base->port() <= 65535, "a port is in range");
    (void)base->lastPathComponent();

    const std::string_view reference = lineEnd < input.size() ? input.substr(lineEnd + 1) : std::string_view();
    const auto resolved = base->resolve(reference);
    if (!resolved || net::Url::parse(reference) || reference.starts_with("//")) return 0;
    fuzzCheck(resolved->scheme() == base->scheme() && resolved->host() == base->host() && resolved->port() == base->port(),
              "a relative reference stays on its origin");
    return 0;
}
