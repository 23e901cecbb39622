/*
 * Keeps one decoded cairo surface per picture file path or per encoded byte string, shared by the
 * whole process through `shared`. `entryFor` makes an entry marked decoding under `mutex_`, and
 * only the caller that made it runs `decode` without the lock: `prefetch` on the global queue,
 * `load` through ParallelWork, `surfaceFor` on its own thread. Other callers wait on `decoded_`,
 * with `waiters` pinning the entry against eviction. `decode` stores the surface, puts the entry
 * at the front of `recency_` and trims to the budget. Entries live in std::map nodes, so pointers
 * to them and to their keys stay valid until `keepToBudget` erases them.
 */
#include "platform/render/DecodedImages.h"

#include <cairo.h>

#include "platform/core/DispatchQueue.h"
#include "platform/core/Sandbox.h"
#include "platform/render/ParallelWork.h"
#include "platform/render/Picture.h"

namespace render {
namespace {

// The picture of the file, or else of the bytes; nothing when it does not decode.
cairo_surface_t* decodeFileOrBytes(const std::filesystem::path* file, const core::Bytes* encoded) {
    // Without a file the bytes are set, since `entryFor` fills exactly one of the two keys.
    if (!file) return decodePng(*encoded);
    // An unreadable file gives no surface and is remembered just like one that does not decode.
    const auto bytes = core::Sandbox::read(*file);
    return bytes ? decodePng(*bytes) : nullptr;
}

}  // namespace

DecodedImages& DecodedImages::shared() {
    static DecodedImages images;
    return images;
}

void DecodedImages::install() {
    // Every image made goes to `prefetch`; for images with their own pixels or no source,
    // `entryFor` makes nothing and `prefetch` returns at once.
    ui::Image::setWhenMade([](const std::shared_ptr<const ui::Image>& image) { shared().prefetch(image); });
}

DecodedImages::DecodedImages(std::size_t budgetBytes) : budgetBytes_(budgetBytes) {}

DecodedImages::~DecodedImages() {
    // Decodings under way write into the entries.
    std::unique_lock lock(mutex_);
    // Pending decodes hold pointers to entries and to this object, so destruction waits until
    // `decoding_` reaches zero.
    decoded_.wait(lock, [this] { return decoding_ == 0; });
    // Only decoded entries are in `recency_`, and their surfaces are released here.
    for (Entry* entry : recency_) {
        if (entry->surface) cairo_surface_destroy(entry->surface);
    }
}

DecodedImages::Entry* DecodedImages::entryFor(const ui::Image& image, bool& made) {
    made = false;
    // Images with their own pixels are not cached here.
    if (!image.pixels().empty()) return nullptr;
    // A found entry comes back with `made` false. A new one stores a pointer to its own map key,
    // which std::map never moves, and counts as one more decoding the caller now owes.
    const auto lookUp = [&](auto& entries, const auto& key, auto Entry::*keyField) -> Entry* {
        if (const auto found = entries.find(key); found != entries.end()) return &found->second;
        const auto entry = entries.try_emplace(key).first;
        entry->second.*keyField = &entry->first;
        ++decoding_;
        made = true;
        return &entry->second;
    };
    // Bytes take precedence when an image has both bytes and a file.
    if (!image.encodedData().empty()) return lookUp(bytes_, image.encodedData(), &Entry::encoded);
    if (image.filePath()) return lookUp(files_, *image.filePath(), &Entry::file);
    return nullptr;
}

void DecodedImages::prefetch(std::shared_ptr<const ui::Image> image) {
    if (!image) return;
    Entry* entry = nullptr;
    {
        std::lock_guard lock(mutex_);
        bool made = false;
        entry = entryFor(*image, made);
        // An entry that already exists is either decoded or being decoded by whoever made it.
        if (!made) return;
    }
    // Nothing drops an entry while it decodes, so it stays put meanwhile.
    core::DispatchQueue::global().async([this, entry] { decode(*entry); });
}

void DecodedImages::load(const std::vector<const ui::Image*>& images) {
    std::vector<Entry*> mine;
    std::vector<Entry*> others;
    {
        std::lock_guard lock(mutex_);
        for (const ui::Image* image : images) {
            bool made = false;
            Entry* entry = image ? entryFor(*image, made) : nullptr;
            if (made) {
                mine.push_back(entry);
            } else if (entry && entry->decoding) {
                ++entry->waiters;
                others.push_back(entry);
            }
        }
    }
    // Runs without the lock, as `decode` takes it itself.
    ParallelWork::run(mine.size(), [&](std::size_t i) { decode(*mine[i]); });
    std::unique_lock lock(mutex_);
    for (Entry* entry : others) {
        decoded_.wait(lock, [&] { return !entry->decoding; });
        --entry->waiters;
    }
    keepToBudget();
}

cairo_surface_t* DecodedImages::surfaceFor(const ui::Image& image) {
    std::unique_lock lock(mutex_);
    bool made = false;
    Entry* entry = entryFor(image, made);
    if (!entry) return nullptr;
    // Pinned before the lock can be released, so trimming on other threads skips it.
    ++entry->waiters;
    if (made) {
        lock.unlock();
        decode(*entry);
        lock.lock();
    }
    decoded_.wait(lock, [&] { return !entry->decoding; });
    --entry->waiters;
    markUsed(*entry);
    // A reference of the caller's own, so the pixels outlive a later eviction of the entry; a
    // failed decode gives nothing.
    cairo_surface_t* surface = entry->surface ? cairo_surface_reference(entry->surface) : nullptr;
    // The entry was just moved to the front, so this trim keeps it.
    keepToBudget();
    return surface;
}

std::size_t DecodedImages::count() {
    std::lock_guard lock(mutex_);
    return recency_.size();
}

std::size_t DecodedImages::bytesKept() {
    std::lock_guard lock(mutex_);
    return bytesKept_;
}

void DecodedImages::decode(Entry& entry) {
    cairo_surface_t* surface = decodeFileOrBytes(entry.file, entry.encoded);
    std::lock_guard lock(mutex_);
    --decoding_;
    entry.decoding = false;
    entry.surface = surface;
    if (surface) {
        // For example, a 100 x 50 ARGB32 surface with a stride of 400 counts 20000 bytes.
        entry.bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                      static_cast<std::size_t>(cairo_image_surface_get_height(surface));
    }
    // The map key holds the encoded bytes, so they count against the budget too.
    if (entry.encoded) entry.bytes += entry.encoded->size();
    bytesKept_ += entry.bytes;
    // Failed decodes are kept as well, with a null surface, so they are not retried.
    recency_.push_front(&entry);
    entry.used = recency_.begin();
    keepToBudget();
    // Wakes every waiter; each one checks its own entry's flag.
    decoded_.notify_all();
}

// Splicing moves the node without invalidating `used`; it is only called once the entry is decoded
// and therefore in `recency_`.
void DecodedImages::markUsed(Entry& entry) { recency_.splice(recency_.begin(), recency_, entry.used); }

void DecodedImages::keepToBudget() {
    // The newest stays even when it alone is over the budget: it is about to be drawn.
    for (auto oldest = recency_.end(); bytesKept_ > budgetBytes_ && oldest != std::next(recency_.begin());) {
        --oldest;
        Entry& entry = **oldest;
        if (entry.waiters > 0) continue;
        // `erase` returns the next node, and the following `--oldest` steps back from it.
        oldest = recency_.erase(oldest);
        bytesKept_ -= entry.bytes;
        if (entry.surface) cairo_surface_destroy(entry.surface);
        if (entry.file) {
            // Erasing the map node destroys the Entry itself, so `entry` is not used after this.
            files_.erase(files_.find(*entry.file));
        } else {
            bytes_.erase(bytes_.find(*entry.encoded));
        }
    }
}

}  // namespace render
