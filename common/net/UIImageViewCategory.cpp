#include "common/net/UIImageViewCategory.h"

#include <cstdint>
#include <map>

#include "common/net/HTTPCommunication.h"

namespace {

std::map<std::string, std::shared_ptr<ui::Image>>& imageTable() {
    static std::map<std::string, std::shared_ptr<ui::Image>> table;
    return table;
}

// The load each image view waits for: the one of the address it was given last. Cells and views
// are reused and answers come in any order, so only that load's picture may land in the view, and
// only while nobody gave the view a picture since the load began (the view counts those). The
// entry goes when that load ends. Keyed by the view's place in memory; a load's number is never
// given twice, so a view made later in the same place is never taken for an earlier one.
std::map<const ui::ImageView*, std::uint64_t>& awaitedLoads() {
    static std::map<const ui::ImageView*, std::uint64_t> awaited;
    return awaited;
}

// True once: when `view` still waits for `load`, which ends its wait.
bool takeAwaited(const ui::ImageView* view, std::uint64_t load) {
    auto& awaited = awaitedLoads();
    const auto entry = awaited.find(view);
    if (entry == awaited.end() || entry->second != load) return false;
    awaited.erase(entry);
    return true;
}

}  // namespace

void UIImageViewCategory::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& address,
                                          const std::shared_ptr<ui::Image>& placeholder, Completed completed) {
    if (placeholder && imageView) imageView->setImage(placeholder);
    auto& table = imageTable();
    if (const auto found = table.find(address); found != table.end()) {
        if (imageView) imageView->setImage(found->second);
        if (completed) completed();
        return;
    }
    static std::uint64_t loads = 0;
    const std::uint64_t load = ++loads;
    const ui::ImageView* key = imageView.get();
    if (key) awaitedLoads()[key] = load;
    const std::uint64_t changesAtStart = imageView ? imageView->imageChanges() : 0;
    std::weak_ptr<ui::ImageView> weakView = imageView;
    HTTPCommunication::requestFileAsyncWithUrl(
        address, [key, load, changesAtStart, weakView, address,
                  completed = std::move(completed)](const std::optional<core::Bytes>& data) {
            const bool awaited = key && takeAwaited(key, load);
            if (data && !data->empty()) {
                if (auto image = ui::Image::imageWithData(*data)) {
                    const auto view = weakView.lock();
                    if (view && awaited && view->imageChanges() == changesAtStart) view->setImage(image);
                    imageTable()[address] = image;
                }
            }
            if (completed) completed();
        });
}

void UIImageViewCategory::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const net::Url& url,
                                          const std::shared_ptr<ui::Image>& placeholder, Completed completed) {
    setImageWithURL(imageView, url.text(), placeholder, std::move(completed));
}
