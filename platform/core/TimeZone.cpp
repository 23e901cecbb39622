#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/Sandbox.h"

namespace core {

// Transitions of a zone database zone (the binary "TZif" files). Before the first transition the
// first local time type holds, after the last the last one.
struct TimeZone::Rules {
    std::vector<std::int64_t> transitions;
    std::vector<int> offsetAfter;  // offset in effect from each transition on
    int initialOffset = 0;
};

namespace {

std::optional<int> parseGmtOffset(std::string_view text) {
    if (text.empty()) return 0;
    const int sign = text[0] == '+' ? 1 : text[0] == '-' ? -1 : 0;
    if (sign == 0) return std::nullopt;
    text.remove_prefix(1);
    int hours = 0;
    int minutes = 0;
    const auto colon = text.find(':');
    auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (colon != std::string_view::npos) {
        const auto h = text.substr(0, colon);
        const auto m = text.substr(colon + 1);
        if (!allDigits(h) || h.size() > 2 || !allDigits(m) || m.size() != 2) return std::nullopt;
        hours = std::atoi(std::string(h).c_str());
        minutes = std::atoi(std::string(m).c_str());
    } else {
        if (!allDigits(text) || text.size() > 4 || text.size() == 3) return std::nullopt;
        const int value = std::atoi(std::string(text).c_str());
        hours = text.size() <= 2 ? value : value / 100;
        minutes = text.size() <= 2 ? 0 : value % 100;
    }
    if (hours > 18 || minutes > 59) return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

std::uint64_t bigEndian(const Bytes& data, std::size_t pos, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | data[pos + static_cast<std::size_t>(i)];
    return value;
}

// Reads a TZif file: the 64-bit data block of version 2 and later, else the 32-bit one.
std::shared_ptr<const TimeZone::Rules> readZoneFile(const std::filesystem::path& file) {
    const auto data = Sandbox::read(file);
    if (!data || data->size() < 44 || std::string_view(reinterpret_cast<const char*>(data->data()), 4) != "TZif") {
        return nullptr;
    }
    auto block = [&](std::size_t start, int timeSize, std::size_t* end) -> std::shared_ptr<TimeZone::Rules> {
        if (data->size() < start + 44) return nullptr;
        const auto count = [&](int i) { return static_cast<std::size_t>(bigEndian(*data, start + 20 + 4 * i, 4)); };
        const std::size_t isut = count(0), isstd = count(1), leap = count(2), times = count(3), types = count(4),
                          chars = count(5);
        if (types == 0 || times > 100000 || types > 256 || leap > 100000 || chars > 100000) return nullptr;
        const std::size_t size = times * timeSize + times + types * 6 + chars + leap * (timeSize + 4) + isstd + isut;
        std::size_t pos = start + 44;
        if (data->size() < pos + size) return nullptr;
        auto rules = std::make_shared<TimeZone::Rules>();
        const std::size_t typeIndexes = pos + times * timeSize;
        const std::size_t typeInfo = typeIndexes + times;
        auto offsetOfType = [&](std::size_t type) {
            return static_cast<int>(static_cast<std::int32_t>(bigEndian(*data, typeInfo + 6 * type, 4)));
        };
        rules->initialOffset = offsetOfType(0);
        for (std::size_t i = 0; i < times; ++i) {
            const std::uint64_t raw = bigEndian(*data, pos + i * timeSize, timeSize);
            const std::int64_t at = timeSize == 8 ? static_cast<std::int64_t>(raw)
                                                  : static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
            const std::size_t type = (*data)[typeIndexes + i];
            if (type >= types) return nullptr;
            rules->transitions.push_back(at);
            rules->offsetAfter.push_back(offsetOfType(type));
        }
        if (!std::is_sorted(rules->transitions.begin(), rules->transitions.end())) return nullptr;
        *end = pos + size;
        return rules;
    };
    std::size_t end = 0;
    auto rules = block(0, 4, &end);
    if (rules && (*data)[4] >= '2') {
        std::size_t end64 = 0;
        if (auto rules64 = block(end, 8, &end64)) rules = rules64;
    }
    return rules;
}

std::shared_ptr<const TimeZone::Rules> databaseZone(std::string_view name) {
    // A plain relative name of letters, digits and "_+-", in folders; never a way out of the database.
    if (name.empty() || name.front() == '/' || name.back() == '/') return nullptr;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '+' || c == '-' || c == '/';
        if (!ok) return nullptr;
    }
    if (name.find("//") != std::string_view::npos) return nullptr;
    if (name.front() == '-' || name.find("/-") != std::string_view::npos) return nullptr;

    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const TimeZone::Rules>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto found = cache.find(name); found != cache.end()) return found->second;
    const char* dir = std::getenv("TZDIR");
    const std::filesystem::path root = (dir != nullptr && *dir != '\0') ? dir : "/usr/share/zoneinfo";
    auto rules = readZoneFile(root / std::string(name));
    if (rules) cache.emplace(std::string(name), rules);
    return rules;
}

}  // namespace

TimeZone TimeZone::device() { return TimeZone(Kind::device, 0, nullptr); }

TimeZone TimeZone::fixed(int secondsFromGMT) { return TimeZone(Kind::fixed, secondsFromGMT, nullptr); }

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    for (std::string_view prefix : {"GMT", "UTC"}) {
        if (name.substr(0, 3) == prefix) {
            if (auto offset = parseGmtOffset(name.substr(3))) return fixed(*offset);
        }
    }
    if (auto rules = databaseZone(name)) return TimeZone(Kind::database, 0, std::move(rules));
    return std::nullopt;
}

int TimeZone::offsetAt(std::int64_t utcSeconds) const {
    switch (kind_) {
        case Kind::fixed:
            return offset_;
        case Kind::database: {
            const auto& t = rules_->transitions;
            const auto after = std::upper_bound(t.begin(), t.end(), utcSeconds);
            if (after == t.begin()) return rules_->initialOffset;
            return rules_->offsetAfter[static_cast<std::size_t>(after - t.begin() - 1)];
        }
        case Kind::device:
            break;
    }
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

int TimeZone::secondsFromGMT(Date moment) const {
    return offsetAt(static_cast<std::int64_t>(std::floor(moment.timeIntervalSince1970())));
}

std::int64_t TimeZone::momentOfWallClock(std::int64_t wallSeconds) const {
    // The offset at the guessed moment, then again at the moment that offset gives.
    const int first = offsetAt(wallSeconds - offsetAt(wallSeconds));
    return wallSeconds - offsetAt(wallSeconds - first);
}

std::string TimeZone::gmtOffsetText(int secondsFromGMT) {
    if (secondsFromGMT == 0) return "GMT";
    const int magnitude = std::abs(secondsFromGMT);
    std::string text = secondsFromGMT > 0 ? "GMT+" : "GMT-";
    text += std::to_string(magnitude / 3600);
    if (const int minutes = magnitude % 3600 / 60; minutes != 0) {
        text += ':';
        if (minutes < 10) text += '0';
        text += std::to_string(minutes);
    }
    return text;
}

}  // namespace core
