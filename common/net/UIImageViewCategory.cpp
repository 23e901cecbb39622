#include "common/net/UIImageViewCategory.h"

#include <cstdint>
#include <map>
#include <vector>

#include "common/net/HTTPCommunication.h"

namespace {

std::map<std::string, std::shared_ptr<ui::Image>>& imageTable() {
    static std::map<std::string, std::shared_ptr<ui::Image>> table;
    return table;
}

// One asker of a picture on its way. The view's count of pictures given, taken once the loader gave
// it the placeholder, tells whether anyone gave it another address or picture since: cells and views
// are reused and answers come in any order, so the picture lands only while the count stands.
struct Waiter {
    std::weak_ptr<ui::ImageView> view;
    std::uint64_t imageChanges = 0;
    UIImageViewCategory::Completed completed;
};

// The addresses on their way, each with its askers in the order they asked.
std::map<std::string, std::vector<Waiter>>& waitersByAddress() {
    static std::map<std::string, std::vector<Waiter>> waiting;
    return waiting;
}

void answerWaiters(const std::string& address, const std::optional<core::Bytes>& data) {
    // Taken out first: a completion may ask for the same address again.
    auto entry = waitersByAddress().extract(address);
    const std::vector<Waiter> waiters = entry ? std::move(entry.mapped()) : std::vector<Waiter>();
    const auto image = data && !data->empty() ? ui::Image::imageWithData(*data) : nullptr;
    if (image) imageTable()[address] = image;
    for (const Waiter& waiter : waiters) {
        const auto view = waiter.view.lock();
        if (image && view && view->imageChanges() == waiter.imageChanges) view->setImage(image);
        if (waiter.completed) waiter.completed();
    }
}

}  // namespace

void UIImageViewCategory::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& address,
                                          const std::shared_ptr<ui::Image>& placeholder, Completed completed) {
    // The placeholder, or no picture when there is none, counts as a picture given: a load the view
    // waited for before leaves it alone from now on.
    if (imageView) imageView->setImage(placeholder);
    auto& table = imageTable();
    if (const auto found = table.find(address); found != table.end()) {
        if (imageView) imageView->setImage(found->second);
        if (completed) completed();
        return;
    }
    auto& waiters = waitersByAddress()[address];
    const bool onItsWay = !waiters.empty();
    waiters.push_back({imageView, imageView ? imageView->imageChanges() : 0, std::move(completed)});
    if (onItsWay) return;
    HTTPCommunication::requestFileAsyncWithUrl(
        address, [address](const std::optional<core::Bytes>& data) { answerWaiters(address, data); });
}

void UIImageViewCategory::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const net::Url& url,
                                          const std::shared_ptr<ui::Image>& placeholder, Completed completed) {
    setImageWithURL(imageView, url.text(), placeholder, std::move(completed));
}
