#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

// The goods list of the home page: the SIM cards on sale, fetched from the operator platform, one
// 70-point row each under a 40-point header. A tap on a row with a store page opens the store's
// buy page in the web container on the home stack. The list is replaced as a whole by each
// successful reply; observers hear every replacement. Main thread only.
class MainGoodsShowView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 70;
    static constexpr double kHeaderHeight = 40;
    static constexpr const char* kCellIdentifier = "MainGoodsShowViewCollectionViewCellID";

    using ListObserver = std::function<void(const core::Value& list)>;

    // Made here: the view is its own data source and delegate. It asks for the list at once.
    static std::shared_ptr<MainGoodsShowView> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class MainGoodsShowView;
    };
    MainGoodsShowView(Passkey, ui::Rect frame);
    // Ends a goods request still on its way.
    ~MainGoodsShowView() override;

    // A list of goods records (objects).
    const core::Value& collectionViewDataArray() const { return collectionViewDataArray_; }
    void setCollectionViewDataArray(core::Value list);
    // Hears the current list at once and every replacement after it.
    void observeCollectionViewDataArray(ListObserver observer);

    // Asks the operator platform for the cards on sale; a reply with code 0 and a list replaces the
    // list, anything else leaves it as it is.
    void getCardsWeSellFromServer();
    // Two built-in sample records, appended.
    void getData();

    // The store's sign-in bridge page that leads on to the record's store page.
    static std::string buyPageURL(const std::string& buyLocation);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    core::Value collectionViewDataArray_ = core::Value::array();
    std::vector<ListObserver> observers_;
    std::weak_ptr<net::HttpRequest> goodsRequest_;
};
