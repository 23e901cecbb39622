#include "platform/render/PngWriter.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/ParallelWork.h"

namespace render {
namespace {

// Fast deflate on rows filtered against the row above: a screen of flat areas and gradients turns
// into long runs of zeros, which level 1 finds quickly.
constexpr int kCompressionLevel = 1;
constexpr unsigned char kFilterUp = 2;
// Bands of at least this many rows, at most this many bands: a small picture stays on the
// calling thread, a screen uses the pool.
constexpr int kMinRowsPerBand = 64;
constexpr int kMaxBands = 4;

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

struct Image {
    const unsigned char* data;
    int width;
    int height;
    int stride;
    bool withAlpha;

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * (withAlpha ? 4 : 3); }
    const unsigned char* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Rows [first, end) filtered and deflated, with the checksum and length of the filtered rows.
struct Band {
    int first = 0;
    int end = 0;
    bool last = false;
    core::Bytes deflated;
    uLong adler = 0;
    std::size_t filteredBytes = 0;
    bool ok = false;
};

// A few rows at a time through deflate: no filtered copy of the whole band is ever in memory (a
// frame's worth of fresh pages costs more than compressing it), and the rows in hand stay in cache.
void compress(const Image& image, Band& band) {
    constexpr int kRowsAtOnce = 16;
    const std::size_t rowBytes = image.rowBytes();
    std::vector<unsigned char> above(rowBytes, 0), current(rowBytes), filtered((rowBytes + 1) * kRowsAtOnce);
    if (band.first > 0) convertRow(image.row(band.first - 1), image.width, image.withAlpha, above.data());
    band.adler = adler32_z(0, nullptr, 0);

    z_stream stream{};
    // Raw deflate: the zlib header and checksum are written once, around all the bands.
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.deflated.resize(rowBytes * static_cast<std::size_t>(band.end - band.first) / 16 + 1024);
    int result = Z_OK;
    for (int y = band.first; y < band.end && result == Z_OK;) {
        unsigned char* out = filtered.data();
        for (const int stop = std::min(y + kRowsAtOnce, band.end); y < stop; ++y) {
            convertRow(image.row(y), image.width, image.withAlpha, current.data());
            *out++ = kFilterUp;
            for (std::size_t i = 0; i < rowBytes; ++i) *out++ = static_cast<unsigned char>(current[i] - above[i]);
            std::swap(above, current);
        }
        const auto length = static_cast<std::size_t>(out - filtered.data());
        band.adler = adler32_z(band.adler, filtered.data(), length);
        band.filteredBytes += length;
        // The last band ends the stream; the others end on a byte boundary, so the bands join.
        const int flush = y < band.end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(length);
        do {
            if (band.deflated.size() == stream.total_out) band.deflated.resize(2 * band.deflated.size());
            stream.next_out = band.deflated.data() + stream.total_out;
            stream.avail_out = static_cast<uInt>(band.deflated.size() - stream.total_out);
            result = deflate(&stream, flush);
        } while (result == Z_OK && stream.avail_out == 0);
        // Asked again after its output filled up exactly, deflate may have had nothing more to give.
        if (result == Z_BUF_ERROR && flush != Z_FINISH) result = Z_OK;
    }
    band.ok = (band.last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0;
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
}

void appendBigEndian(core::Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(core::Bytes& out, const char (&type)[5], const core::Bytes& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

core::Bytes header(const Image& image) {
    core::Bytes ihdr;
    appendBigEndian(ihdr, static_cast<std::uint32_t>(image.width));
    appendBigEndian(ihdr, static_cast<std::uint32_t>(image.height));
    // 8 bits per sample, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace.
    const unsigned char rest[] = {8, static_cast<unsigned char>(image.withAlpha ? 6 : 2), 0, 0, 0};
    ihdr.insert(ihdr.end(), std::begin(rest), std::end(rest));
    return ihdr;
}

}  // namespace

core::Bytes PngWriter::encode(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    cairo_surface_flush(surface);
    Image image{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), false};
    if (!image.data || image.width <= 0 || image.height <= 0) return {};
    image.withAlpha = format == CAIRO_FORMAT_ARGB32 && !opaque(image.data, image.width, image.height, image.stride);

    const int count = std::clamp(image.height / kMinRowsPerBand, 1, kMaxBands);
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Band& band = bands[static_cast<std::size_t>(i)];
        band.first = image.height * i / count;
        band.end = image.height * (i + 1) / count;
        band.last = i == count - 1;
    }
    ParallelWork::run(bands.size(), [&](std::size_t i) { compress(image, bands[i]); });

    // zlib's header for deflate with a 32 KiB window at the fastest level, the bands, then the
    // checksum of all the filtered rows.
    core::Bytes zlib{0x78, 0x01};
    uLong adler = adler32_z(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok) return {};
        zlib.insert(zlib.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredBytes));
    }
    appendBigEndian(zlib, static_cast<std::uint32_t>(adler));

    core::Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(out, "IHDR", header(image));
    appendChunk(out, "IDAT", zlib);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace render
