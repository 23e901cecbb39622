/*
 * Shows the goods the store sells as a plain table that is its own data source and delegate.
 * create starts the fetch; a successful reply replaces the held list, notifies every observer and
 * reloads the table. Each row's buy and cover buttons lead to didSelectRowAtIndexPath, which opens
 * the record's buy page in a web page pushed on the enclosing navigation controller. The request
 * is held weakly and is cancelled when the view goes.
 */
#include "shell/home/MainGoodsShowView.h"

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/net/UIImageViewCategory.h"
#include "common/session/LoginInfo.h"
#include "common/ui/UIButtonBlocks.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/vendor/AnalyticsClient.h"
#include "shell/home/GoodsColllectionCell.h"
#include "shell/home/HomeValueReads.h"
#include "shell/web/AdWebViewController.h"

namespace {

// The order source the store counts purchases from this app under.
constexpr const char* kQuollSource = "26";

using home::memberOrNull;

// The member as text; a missing member gives the empty text.
std::string textOf(const core::Value& record, const char* key) { return home::textOf(memberOrNull(record, key)); }

}  // namespace

// The data source, the delegate and the fetch wait for make_shared, since the reply block needs a
// weak pointer taken from shared_from_this.
std::shared_ptr<MainGoodsShowView> MainGoodsShowView::create(ui::Rect frame) {
    auto view = std::make_shared<MainGoodsShowView>(Passkey{}, frame);
    view->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(view);
    view->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    view->getCardsWeSellFromServer();
    return view;
}

MainGoodsShowView::MainGoodsShowView(Passkey, ui::Rect frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {
    setBackgroundColor(ui::Color::whiteColor());
    setBackgroundColor(ui::Color::clearColor());
    setBackgroundView(nullptr);
    // Each row draws its own top line, so the table draws no separators.
    separatorStyle = ui::TableViewCellSeparatorStyle::None;
}

MainGoodsShowView::~MainGoodsShowView() {
    // A request still running loses its delegates and is cancelled.
    if (const auto request = goodsRequest_.lock()) request->clearDelegatesAndCancel();
}

void MainGoodsShowView::setCollectionViewDataArray(core::Value list) {
    collectionViewDataArray_ = std::move(list);
    // Observers are called in the order they were added, each with the new list.
    for (const auto& observer : observers_) observer(collectionViewDataArray_);
}

void MainGoodsShowView::observeCollectionViewDataArray(ListObserver observer) {
    // An empty observer is ignored. Any other is called at once with the current list and then on
    // every set, and it is never removed.
    if (!observer) return;
    observer(collectionViewDataArray_);
    observers_.push_back(std::move(observer));
}

void MainGoodsShowView::getCardsWeSellFromServer() {
    std::weak_ptr<MainGoodsShowView> weak = std::static_pointer_cast<MainGoodsShowView>(shared_from_this());
    goodsRequest_ = HTTPLogicDataBuilder::getCardsWeSellorFromServerFinishBlock([weak](std::optional<core::Value> reply) {
        auto self = weak.lock();
        // No reply, a view that is gone, or a code other than 0 changes nothing.
        if (!self || !reply || core::intValue(memberOrNull(*reply, "code")) != 0) return;
        const auto* value = core::member(*reply, "value");
        // A missing list is an empty one; anything else that is no list keeps the list shown.
        if (!value || value->is_null()) {
            self->setCollectionViewDataArray(core::Value::array());
        } else if (value->is_array()) {
            self->setCollectionViewDataArray(*value);
        } else {
            return;
        }
        self->reloadData();
    });
}

void MainGoodsShowView::getData() {
    // Appends two sample records to the held list without notifying observers.
    const std::string store = core::Settings::shared().text("requestLayer.storeBase");
    const std::string sampleImage = core::Settings::shared().text("hosts.productImage") + "/goods/sample.png";
    collectionViewDataArray_.push_back({{"imageUrl", sampleImage}, {"image", "good1"}, {"name", "199宙卡"},
                                        {"description", "越打越便宜"}, {"MJumpUrl", store + "/mpick/card_199.html"}});
    collectionViewDataArray_.push_back({{"imageUrl", sampleImage}, {"image", "good2"}, {"name", "999宙卡"},
                                        {"description", "语音流量自由转换"}, {"MJumpUrl", store + "/mpick/card_999.html"}});
    reloadData();
}

// Example: a location of /p/1 gives the store base followed by
// /site/freeVorndalLogin?href=/p/1&type=, the service number, &userId=, &identity=, &source= and
// &quoll_source=26. A missing user value leaves its parameter empty.
std::string MainGoodsShowView::buyPageURL(const std::string& buyLocation) {
    const auto& user = LoginInfo::sharedInstance();
    const auto& settings = core::Settings::shared();
    // "href" goes as the server sent it: the store reads it unescaped.
    return settings.text("requestLayer.storeBase") + "/site/freeVorndalLogin?href=" + buyLocation +
           "&type=" + settings.text("home.customerServiceNumber") + "&userId=" + user.userID.value_or("") +
           "&identity=" + user.identify.value_or("") + "&source=" + user.source.value_or("") +
           "&quoll_source=" + kQuollSource;
}

int MainGoodsShowView::numberOfRowsInSection(ui::TableView&, int) {
    // A list that is not an array shows no rows.
    return collectionViewDataArray_.is_array() ? static_cast<int>(collectionViewDataArray_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> MainGoodsShowView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            ui::IndexPath indexPath) {
    // A reused cell keeps its parts, so everything below is set again for this row.
    auto cell = std::dynamic_pointer_cast<GoodsColllectionCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = GoodsColllectionCell::create(kCellIdentifier);
    const core::Value record = collectionViewDataArray_.at(static_cast<std::size_t>(indexPath.row));

    const auto picture = cell->cellImageView();
    const core::Value image = memberOrNull(record, "image");
    const core::Value icon = memberOrNull(record, "icon");
    // A non-empty "image" names a bundled picture. Otherwise an empty "icon" gives the default
    // icon, and a present one is downloaded with the default icon shown meanwhile.
    if (!GToolUtil::isEmpty(image)) {
        picture->setImage(ui::Image::imageNamed(textOf(record, "image")));
    } else if (GToolUtil::isEmptyStr(icon)) {
        picture->setImage(ui::Image::imageNamed("defaultIcon"));
    } else {
        UIImageViewCategory::setImageWithURL(picture, textOf(record, "icon"), ui::Image::imageNamed("defaultIcon"), {});
    }
    picture->contentMode = ui::ContentMode::ScaleAspectFit;

    // A missing "cardName", "desc" or "price" shows as empty text.
    cell->cellTitleLable()->setText(textOf(record, "cardName"));
    cell->cellTitleLable()->setFont(ui::Font::systemFontOfSize(17));
    cell->cellDescriptionLable()->setText(textOf(record, "desc"));
    cell->cellDescriptionLable()->setNumberOfLines(2);
    cell->priceDescLbl()->setText(textOf(record, "price"));

    std::weak_ptr<MainGoodsShowView> weak = std::static_pointer_cast<MainGoodsShowView>(shared_from_this());
    std::weak_ptr<GoodsColllectionCell> weakCell = cell;
    // A reused cell keeps one block per button: the block finds the row the cell shows when tapped.
    for (const auto& button : {cell->moreButton(), cell->cellSelectedButton()}) {
        UIButtonBlocks::addButtonBlockControlEvent(button, ui::ControlEventTouchUpInside, [weak, weakCell](ui::Button&) {
            auto self = weak.lock();
            auto shown = weakCell.lock();
            if (!self || !shown) return;
            // When the table gives no index path for the cell, the tap is dropped.
            if (const auto path = self->indexPathForCell(*shown)) self->didSelectRowAtIndexPath(*self, *path);
        });
    }
    return cell;
}

double MainGoodsShowView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> MainGoodsShowView::heightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<ui::View> MainGoodsShowView::viewForHeaderInSection(ui::TableView&, int) {
    // Each call makes a fresh cell in header mode; header cells are never dequeued.
    auto header = GoodsColllectionCell::create(kCellIdentifier);
    header->setCelltype(GoodsColllectionCell::kSectionHeader);
    return header;
}

void MainGoodsShowView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Rows outside the list are ignored.
    if (!collectionViewDataArray_.is_array() || row >= collectionViewDataArray_.size()) return;
    const core::Value record = collectionViewDataArray_[row];
    // A record without a buy location opens nothing and logs no event.
    if (GToolUtil::isEmpty(memberOrNull(record, "buyLocation"))) return;
    vendor::AnalyticsClient::shared().event("maika");

    auto page = std::make_shared<AdWebViewController>("购买");
    page->requestURLString = buyPageURL(textOf(record, "buyLocation"));
    page->hidesBottomBarWhenPushed = true;
    const auto owner = enclosingViewController();
    // Without an enclosing view controller or navigation controller nothing is pushed, though the
    // event has already been logged.
    if (const auto navigation = owner ? owner->navigationController() : nullptr) {
        navigation->pushViewController(page, true);
    }
}
