#include "platform/ui/Image.h"

#include <array>
#include <fstream>
#include <map>

#include "platform/core/Bundle.h"
#include "platform/core/Value.h"

namespace ui {
namespace {

Image::WhenMade& whenMade() {
    static Image::WhenMade handler;
    return handler;
}

// Hands a picture just made to whoever wants to hear of it.
std::shared_ptr<Image> announced(std::shared_ptr<Image> image) {
    if (image && whenMade()) whenMade()(image);
    return image;
}

// Width and height from the header chunk at the start of PNG bytes.
std::optional<std::pair<int, int>> pngHeaderSize(const unsigned char* head, std::size_t length) {
    if (length < 24) return std::nullopt;
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head)) return std::nullopt;
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    const int w = be32(16), h = be32(20);
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    return pngHeaderSize(head.data(), head.size());
}

// Width and height from the first start-of-frame segment of JPEG bytes.
std::optional<std::pair<int, int>> jpegSize(const core::Bytes& data) {
    const std::size_t n = data.size();
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    const auto be16 = [&](std::size_t at) { return (data[at] << 8) | data[at + 1]; };
    std::size_t i = 2;
    while (i + 1 < n) {
        if (data[i] != 0xFF) return std::nullopt;
        const unsigned marker = data[i + 1];
        if (marker == 0xFF) { ++i; continue; }  // fill byte
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { i += 2; continue; }  // no length
        if (marker == 0xD9 || marker == 0xDA || i + 3 >= n) return std::nullopt;  // no frame before the scan
        const std::size_t length = static_cast<std::size_t>(be16(i + 2));
        if (length < 2) return std::nullopt;
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > n || length < 7) return std::nullopt;
            const int h = be16(i + 5), w = be16(i + 7);
            if (w <= 0 || h <= 0) return std::nullopt;
            return std::make_pair(w, h);
        }
        i += 2 + length;
    }
    return std::nullopt;
}

const core::Value& manifest() {
    static const core::Value value = core::Bundle::mainBundle().jsonObjectResource("images.json");
    return value;
}

}  // namespace

void Image::setWhenMade(WhenMade handler) { whenMade() = std::move(handler); }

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
    if (!image) return nullptr;
    cache[name] = image;
    return image->filePath_ ? announced(image) : image;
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
    return announced(image);
}

std::shared_ptr<Image> Image::imageWithData(const core::Bytes& data) {
    auto px = pngHeaderSize(data.data(), data.size());
    if (!px) px = jpegSize(data);
    if (!px) return nullptr;
    auto image = std::make_shared<Image>("", Size{static_cast<double>(px->first), static_cast<double>(px->second)});
    image->encodedData_ = data;
    return announced(image);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = insets;
    return copy;
}

}  // namespace ui
