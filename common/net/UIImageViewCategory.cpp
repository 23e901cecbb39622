#include "common/net/UIImageViewCategory.h"

#include <cstdint>
#include <map>

#include "common/net/HTTPCommunication.h"

namespace {

std::map<std::string, std::shared_ptr<ui::Image>>& imageTable() {
    static std::map<std::string, std::shared_ptr<ui::Image>> table;
    return table;
}

}  // namespace

void UIImageViewCategory::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& address,
                                          const std::shared_ptr<ui::Image>& placeholder, Completed completed) {
    // The placeholder, or no picture when there is none, counts as a picture given: a load started
    // earlier for the view leaves it alone from now on.
    if (imageView) imageView->setImage(placeholder);
    auto& table = imageTable();
    if (const auto found = table.find(address); found != table.end()) {
        if (imageView) imageView->setImage(found->second);
        if (completed) completed();
        return;
    }
    // Cells and views are reused and answers come in any order: the view's count of pictures given
    // tells whether anyone gave it another address or picture since this load began.
    const std::uint64_t changesAtStart = imageView ? imageView->imageChanges() : 0;
    std::weak_ptr<ui::ImageView> weakView = imageView;
    HTTPCommunication::requestFileAsyncWithUrl(
        address, [changesAtStart, weakView, address, completed = std::move(completed)](const std::optional<core::Bytes>& data) {
            if (data && !data->empty()) {
                if (auto image = ui::Image::imageWithData(*data)) {
                    const auto view = weakView.lock();
                    if (view && view->imageChanges() == changesAtStart) view->setImage(image);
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
