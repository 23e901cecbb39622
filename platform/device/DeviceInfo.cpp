#include "platform/device/DeviceInfo.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/crypto/Sha256.h"

namespace device {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

void appendHex(std::string& text, std::uint8_t byte) {
    text += kUpperHex[byte >> 4];
    text += kUpperHex[byte & 0x0f];
}

// The machine id names the installation; apps must not hand it out as it is, so the vendor
// identifier is a digest of it under a name of our own, in UUID form (name-based, SHA variant).
std::optional<std::string> vendorIdentifierFromMachineId() {
    const auto contents = core::Sandbox::read("/etc/machine-id");
    if (!contents) return std::nullopt;
    std::string id = core::textOf(*contents);
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (id.size() != 32 || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        return std::nullopt;
    }
    crypto::Sha256::Digest digest = crypto::Sha256::digest(id + ":vorndal.vendorIdentifier");
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0f) | 0x50);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3f) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        appendHex(text, digest[static_cast<std::size_t>(i)]);
    }
    return text;
}

// The phone's primary interface has a fixed name; here it is the first interface, in the system's
// order, that is not the loopback and has a six-byte hardware address. Interfaces backed by a
// device come first (virtual ones such as bridges get new addresses on every boot), then those
// that are up.
std::optional<std::string> primaryHardwareAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::optional<std::string> best;
    int bestRank = -1;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        if (std::all_of(link->sll_addr, link->sll_addr + 6, [](unsigned char b) { return b == 0; })) continue;
        std::error_code ec;
        const bool backed = std::filesystem::exists(std::filesystem::path("/sys/class/net") / entry->ifa_name / "device", ec);
        const int rank = (backed ? 2 : 0) + ((entry->ifa_flags & IFF_UP) != 0 ? 1 : 0);
        if (rank <= bestRank) continue;
        std::string text;
        for (int i = 0; i < 6; ++i) {
            if (i > 0) text += ':';
            appendHex(text, link->sll_addr[i]);
        }
        best = std::move(text);
        bestRank = rank;
    }
    ::freeifaddrs(list);
    return best;
}

std::mutex& factsLock() {
    static std::mutex lock;
    return lock;
}

std::optional<DeviceInfo::Facts>& currentFacts() {
    static std::optional<DeviceInfo::Facts> facts;
    return facts;
}

}  // namespace

DeviceInfo::Facts DeviceInfo::detect() {
    Facts facts;
    utsname names{};
    if (::uname(&names) == 0) {
        facts.systemName = names.sysname;
        facts.systemVersion = names.release;
        facts.machine = names.machine;
    }
    if (const auto reported = core::Settings::shared().text("device.systemVersion"); !reported.empty()) {
        facts.systemVersion = reported;
    }
    facts.model = "PC";
    facts.localizedModel = "PC";
    facts.vendorIdentifier = vendorIdentifierFromMachineId();
    facts.hardwareAddress = primaryHardwareAddress();
    return facts;
}

DeviceInfo::Facts DeviceInfo::current() {
    std::lock_guard guard(factsLock());
    auto& facts = currentFacts();
    if (!facts) facts = detect();
    return *facts;
}

void DeviceInfo::setCurrent(Facts facts) {
    std::lock_guard guard(factsLock());
    currentFacts() = std::move(facts);
}

}  // namespace device
