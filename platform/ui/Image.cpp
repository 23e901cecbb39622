/*
 * Makes images from bundle resources, files, raw pixels or encoded bytes, reading only sizes: a
 * PNG header or a manifest entry gives the size, and pixels or bytes are kept for the renderer.
 * Images made from a file or bytes go to one process-wide handler as they are made; named images
 * are cached by name for the life of the process.
 */
#include "platform/ui/Image.h"

#include <array>
#include <fstream>
#include <map>

#include "platform/core/Bundle.h"
#include "platform/core/Value.h"
#include "platform/ui/ImageHeader.h"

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

// The size a PNG file's header announces, when the app takes a picture of that size.
std::optional<ImageHeader> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, 24> head{};
    // A file shorter than 24 bytes yields nothing.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    const auto header = ImageHeader::png(head);
    if (!header || !header->withinLimit()) return std::nullopt;
    return header;
}

const core::Value& manifest() {
    static const core::Value value = core::Bundle::mainBundle().jsonObjectResource("images.json");
    return value;
}

}  // namespace

void Image::setWhenMade(WhenMade handler) { whenMade() = std::move(handler); }

Image::Image(std::string name, Size size, double scale) : name_(std::move(name)), size_(size), scale_(scale) {
    // Truncated toward zero: 10.5 points at scale 2 give 21 pixels, 10.3 give 20.
    pixelWidth_ = static_cast<int>(size.width * scale);
    pixelHeight_ = static_cast<int>(size.height * scale);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    // Empty names and names containing ".." are refused before any lookup.
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    static std::map<std::string, std::shared_ptr<Image>> cache;
    // Only found images are cached; a missing name is searched for again on every call.
    if (auto it = cache.find(name); it != cache.end()) return it->second;

    std::shared_ptr<Image> image;
    const auto& bundle = core::Bundle::mainBundle();
    // The @2x file is tried first; at scale 2 a 200 × 100 pixel PNG becomes 100 × 50 points. An
    // unreadable header falls through to the next file.
    for (const auto& [file, scale] : {std::pair{name + "@2x.png", 2.0}, std::pair{name + ".png", 1.0}}) {
        if (auto path = bundle.pathForResource("images/" + file)) {
            if (auto px = pngSize(*path)) {
                image = std::make_shared<Image>(name, Size{px->width / scale, px->height / scale}, scale);
                image->filePath_ = *path;
                break;
            }
        }
    }
    if (!image) {
        // Without a usable PNG, a manifest object gives size and scale (0 × 0 at scale 1 when
        // absent) and no file path.
        const auto& entry = manifest().contains(name) ? manifest()[name] : core::Value();
        if (entry.is_object()) {
            image = std::make_shared<Image>(name, Size{entry.value("width", 0.0), entry.value("height", 0.0)},
                                            entry.value("scale", 1.0));
        }
    }
    if (!image) return nullptr;
    cache[name] = image;
    // Only file-backed images are announced, and only on the uncached first call.
    return image->filePath_ ? announced(image) : image;
}

std::shared_ptr<Image> Image::imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                              double scale) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || scale <= 0 ||
        rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4) {
        return nullptr;
    }
    // 300 × 150 pixels at scale 2 give 150 × 75 points.
    auto image = std::make_shared<Image>("", Size{pixelWidth / scale, pixelHeight / scale}, scale);
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    image->pixels_ = std::move(rgba);
    return image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
    const auto px = pngSize(path);
    if (!px) return nullptr;
    auto image = std::make_shared<Image>("", Size{static_cast<double>(px->width), static_cast<double>(px->height)});
    image->filePath_ = path;
    return announced(image);
}

std::shared_ptr<Image> Image::imageWithData(const core::Bytes& data) {
    // Refused here, a picture too large never reaches the decoder.
    const auto px = ImageHeader::read(data);
    if (!px || !px->withinLimit()) return nullptr;
    auto image = std::make_shared<Image>("", Size{static_cast<double>(px->width), static_cast<double>(px->height)});
    image->encodedData_ = data;
    return announced(image);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const {
    // The copy keeps every other field of this image; only its insets change.
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = insets;
    return copy;
}

}  // namespace ui
