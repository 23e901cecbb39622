#pragma once

#include "platform/core/Bytes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Encodes cairo image surfaces as PNG, tuned for speed over size: the preview sends every changed
// frame of the screen over loopback, where a few more bytes cost nothing and encoding time shows.
// An opaque picture is written without an alpha channel.
//
// A tall picture is compressed in bands at once (ParallelWork), each band its own run of deflate
// blocks in the one zlib stream PNG asks for.
class PngWriter {
public:
    // The ARGB32 or RGB24 surface as PNG bytes; empty for another format or when zlib fails.
    static core::Bytes encode(cairo_surface_t* surface);
};

}  // namespace render
