#include "platform/render/PngWriter.h"

#include <cairo.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace render {
namespace {

// Fast deflate with one cheap filter: a full screen encodes several times faster than with
// libpng's defaults (level 6, every filter tried per row) for a file about a third larger.
constexpr int kCompressionLevel = 1;
constexpr int kFilter = PNG_FILTER_SUB;

std::uint32_t pixel(const unsigned char* row, int x) {
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    return argb;
}

bool opaque(const unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            if ((pixel(row, x) >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// One row as PNG wants it: RGB, or RGBA with the colour no longer premultiplied by alpha.
void convertRow(const unsigned char* row, int width, bool withAlpha, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t argb = pixel(row, x);
        std::uint32_t alpha = withAlpha ? argb >> 24 : 0xFF;
        std::uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
        if (alpha != 0xFF && alpha != 0) {
            red = (red * 255 + alpha / 2) / alpha;
            green = (green * 255 + alpha / 2) / alpha;
            blue = (blue * 255 + alpha / 2) / alpha;
        }
        *out++ = static_cast<unsigned char>(red);
        *out++ = static_cast<unsigned char>(green);
        *out++ = static_cast<unsigned char>(blue);
        if (withAlpha) *out++ = static_cast<unsigned char>(alpha);
    }
}

void appendChunk(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<core::Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

core::Bytes PngWriter::encode(cairo_surface_t* surface) {
    core::Bytes out;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return out;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return out;
    const bool withAlpha = format == CAIRO_FORMAT_ARGB32 && !opaque(data, width, height, stride);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
    // libpng reports its failures by jumping back here; nothing above holds what must be unwound.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendChunk, nullptr);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        convertRow(data + static_cast<std::ptrdiff_t>(y) * stride, width, withAlpha, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace render
