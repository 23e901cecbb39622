#include "common/net/UIImageViewCategory.h"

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
    if (placeholder && imageView) imageView->setImage(placeholder);
    auto& table = imageTable();
    if (const auto found = table.find(address); found != table.end()) {
        if (imageView) imageView->setImage(found->second);
        if (completed) completed();
        return;
    }
    std::weak_ptr<ui::ImageView> weakView = imageView;
    HTTPCommunication::requestFileAsyncWithUrl(
        address, [weakView, address, completed = std::move(completed)](const std::optional<core::Bytes>& data) {
            if (data && !data->empty()) {
                if (auto image = ui::Image::imageWithData(*data)) {
                    if (auto view = weakView.lock()) view->setImage(image);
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
