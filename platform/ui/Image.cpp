#include "platform/ui/Image.h"

#include <array>
#include <fstream>
#include <map>

#include "platform/core/Bundle.h"
#include "platform/core/Value.h"

namespace ui {
namespace {

// Width and height from a PNG file's header chunk.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin())) return std::nullopt;
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    const int w = be32(16), h = be32(20);
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

const core::Value& manifest() {
    static const core::Value value = [] {
        const auto path = core::Bundle::mainBundle().pathForResource("images.json");
        if (!path) return core::Value::object();
        std::ifstream in(*path);
        core::Value parsed = core::Value::parse(in, nullptr, false);
        return parsed.is_object() ? parsed : core::Value::object();
    }();
    return value;
}

}  // namespace

Image::Image(std::string name, Size size, double scale) : name_(std::move(name)), size_(size), scale_(scale) {
    pixelWidth_ = static_cast<int>(size.width * scale);
    pixelHeight_ = static_cast<int>(size.height * scale);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    static std::map<std::string, std::shared_ptr<Image>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;

    std::shared_ptr<Image> image;
    const auto& bundle = core::Bundle::mainBundle();
    for (const auto& [file, scale] : {std::pair{name + "@2x.png", 2.0}, std::pair{name + ".png", 1.0}}) {
        if (auto path = bundle.pathForResource("images/" + file)) {
            if (auto px = pngSize(*path)) {
                image = std::make_shared<Image>(name, Size{px->first / scale, px->second / scale}, scale);
                image->filePath_ = *path;
                break;
            }
        }
    }
    if (!image) {
        const auto& entry = manifest().contains(name) ? manifest()[name] : core::Value();
        if (entry.is_object()) {
            image = std::make_shared<Image>(name, Size{entry.value("width", 0.0), entry.value("height", 0.0)},
                                            entry.value("scale", 1.0));
        }
    }
    if (image) cache[name] = image;
    return image;
}

std::shared_ptr<Image> Image::imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                              double scale) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || scale <= 0 ||
        rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4) {
        return nullptr;
    }
    auto image = std::make_shared<Image>("", Size{pixelWidth / scale, pixelHeight / scale}, scale);
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    image->pixels_ = std::move(rgba);
    return image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
    const auto px = pngSize(path);
    if (!px) return nullptr;
    auto image = std::make_shared<Image>("", Size{static_cast<double>(px->first), static_cast<double>(px->second)});
    image->filePath_ = path;
    return image;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = insets;
    return copy;
}

}  // namespace ui
