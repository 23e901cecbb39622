#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/ui/Geometry.h"

namespace ui {

// A picture: a named app resource (a PNG file under the resources' "images" folder, or an entry of
// the image manifest resources/images.json: {"name": {"width": w, "height": h}}), or pixels made in
// code. The renderer draws the file or the pixels; the toolkit only needs names and sizes.
class Image {
public:
    // The named resource image, or nothing when the app has no such picture. "name@2x.png" is read
    // at scale 2. Images are shared by name.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    // An image of premultiplied RGBA bytes (pixelWidth * pixelHeight * 4) at the given scale.
    static std::shared_ptr<Image> imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                                  double scale = 1.0);
    // An image kept as a file the renderer reads (PNG); nothing when its size cannot be read or is
    // over the limit (ImageHeader::kLargestSide).
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);
    // A picture received as bytes (PNG or JPEG), known by the size its header gives, at scale 1;
    // nothing when the bytes are no such picture or their header's size is over the limit
    // (ImageHeader::kLargestSide). The bytes are kept for the renderer.
    static std::shared_ptr<Image> imageWithData(const core::Bytes& data);

    // Called with every image made from a file or from bytes, as it is made; nothing by default.
    // The renderer decodes pictures then (render::DecodedImages::install), before they are drawn.
    // Set at start-up, before any image is made.
    using WhenMade = std::function<void(const std::shared_ptr<const Image>&)>;
    static void setWhenMade(WhenMade handler);

    Image(std::string name, Size size, double scale = 1.0);

    const std::string& name() const { return name_; }
    // Size in points.
    Size size() const { return size_; }
    double scale() const { return scale_; }
    const std::optional<std::filesystem::path>& filePath() const { return filePath_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Premultiplied RGBA, empty for images kept as files or known by size only.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The encoded picture an image made from bytes keeps; empty otherwise.
    const core::Bytes& encodedData() const { return encodedData_; }

    // Insets that stay unstretched when the image is drawn larger than it is.
    const EdgeInsets& capInsets() const { return capInsets_; }
    std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets) const;

private:
    std::string name_;
    Size size_;
    double scale_ = 1.0;
    std::optional<std::filesystem::path> filePath_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<std::uint8_t> pixels_;
    core::Bytes encodedData_;
    EdgeInsets capInsets_;
};

}  // namespace ui
