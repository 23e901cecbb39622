#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/ui/Image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Pictures decoded from their PNG files or bytes, shared by every renderer in the process: a
// picture is decoded once, not once per frame, and one the app makes is decoded on the worker pool
// as it is made (see `install`), beside whatever the app does before drawing it. Decoded pictures
// are kept while they fit in the budget; the ones drawn longest ago go first. A picture that does
// not decode (JPEG bytes among them) is remembered as such and drawn as a placeholder.
class DecodedImages {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 64 << 20;

    static DecodedImages& shared();
    // Has every picture made from a file or bytes from now on decoded as it is made.
    static void install();

    explicit DecodedImages(std::size_t budgetBytes = kDefaultBudgetBytes);
    ~DecodedImages();
    DecodedImages(const DecodedImages&) = delete;
    DecodedImages& operator=(const DecodedImages&) = delete;

    // Starts decoding the image on the worker pool, unless it is decoded or being decoded. The
    // object waits for such decodings as it goes.
    void prefetch(std::shared_ptr<const ui::Image> image);
    // Decodes the images among these that nobody has decoded or is decoding, at once
    // (ParallelWork), and waits for those being decoded elsewhere.
    void load(const std::vector<const ui::Image*>& images);
    // A new reference to the image's decoded pixels (decoding them first when needed), or nothing
    // when it has no file or bytes, or they do not decode.
    cairo_surface_t* surfaceFor(const ui::Image& image);

    // Decoded pictures kept, and their size in bytes.
    std::size_t count();
    std::size_t bytesKept();

private:
    struct Entry {
        // Its key in `files_` or `bytes_` (a picture is known by its file or by its bytes: one file
        // or one download often makes several images, a banner's pages and their copies).
        const std::filesystem::path* file = nullptr;
        const core::Bytes* encoded = nullptr;
        bool decoding = true;
        cairo_surface_t* surface = nullptr;
        // What it holds: its pixels, and its bytes when it is known by them.
        std::size_t bytes = 0;
        // Threads waiting for it to decode; it is not dropped while there are any.
        int waiters = 0;
        // Its place in `recency_` once decoded.
        std::list<Entry*>::iterator used;
    };

    // The picture's entry, made (marked decoding) when it has none, which `made` then says; nothing
    // for an image with neither file nor bytes. Called with `mutex_` held.
    Entry* entryFor(const ui::Image& image, bool& made);
    // Decodes the entry's file or bytes (without `mutex_`) and stores what that gave.
    void decode(Entry& entry);
    void markUsed(Entry& entry);
    void keepToBudget();

    const std::size_t budgetBytes_;
    std::mutex mutex_;
    std::condition_variable decoded_;
    std::map<std::filesystem::path, Entry> files_;
    std::map<core::Bytes, Entry> bytes_;
    // Decoded entries, the most recently used first.
    std::list<Entry*> recency_;
    std::size_t bytesKept_ = 0;
    // Entries being decoded.
    std::size_t decoding_ = 0;
};

}  // namespace render
