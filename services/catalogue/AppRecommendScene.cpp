/*
 * Shows the resource server's recommended apps in a table. loadView builds the table with this
 * scene as its data source and delegate. viewDidLoad raises the indicator and sends the request.
 * The reply comes back through a weak reference into showReply, which keeps the apps and reloads
 * the table. The row callbacks then read items_ and hand each row's object to a reused
 * AppRecommendCell.
 */
#include "services/catalogue/AppRecommendScene.h"

#include "common/net/HTTPLogicDataBuilder.h"
#include "platform/core/Settings.h"
#include "platform/ui/Screen.h"
#include "services/catalogue/AppRecommendCell.h"

namespace {

// The objects of the reply's "value" when its code reads as 0; nothing for any other code. A reply
// that never came has no code, which reads as 0, and so no apps either.
std::optional<std::vector<core::Value>> appsOf(const std::optional<core::Value>& reply) {
    const core::Value* code = reply ? core::member(*reply, "code") : nullptr;
    if (code != nullptr && core::intValue(*code) != 0) return std::nullopt;
    std::vector<core::Value> apps;
    const core::Value* value = reply ? core::member(*reply, "value") : nullptr;
    // A "value" that is not an array adds nothing, and non-object entries are skipped; [{...}, 5,
    // {...}] gives two apps.
    if (value != nullptr && value->is_array()) {
        for (const auto& app : *value) {
            if (app.is_object()) apps.push_back(app);
        }
    }
    return apps;
}

}  // namespace

void AppRecommendScene::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::whiteColor());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    auto table = std::make_shared<ui::TableView>(root->bounds());
    table->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    // shared_from_this needs the scene to be owned by a shared_ptr before loadView runs.
    const auto self = std::static_pointer_cast<AppRecommendScene>(shared_from_this());
    table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->registerCellFactory(AppRecommendCell::kReuseIdentifier, [] { return std::make_shared<AppRecommendCell>(); });
    // No separators under the last row.
    table->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    root->addSubview(table);
    // Held weakly, so mainTableV() returns null once nothing else holds the table.
    mainTableV_ = table;
    setView(root);
}

void AppRecommendScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("应用推荐");
    loading_ = BlockingIndicator::showFor(*this);
    queryAppRecommend();
}

void AppRecommendScene::queryAppRecommend() {
    const std::string url = core::Settings::shared().text("hosts.resourceServer") + kRecommendPath;
    // Weak capture, so the pending request holds no strong reference to the scene.
    const std::weak_ptr<AppRecommendScene> weak = std::static_pointer_cast<AppRecommendScene>(shared_from_this());
    HTTPLogicDataBuilder::requestWithData(core::Value::object(), url, HTTPLogicDataBuilder::methodGet,
                                          [weak](std::optional<core::Value> reply) {
                                              if (auto self = weak.lock()) self->showReply(reply);
                                          });
}

void AppRecommendScene::showReply(const std::optional<core::Value>& reply) {
    // A non-zero code leaves items_ as it was, so a failed answer does not clear a list that is
    // already shown.
    if (auto apps = appsOf(reply)) items_ = std::move(apps);
    loading_.hide();
    if (auto table = mainTableV()) table->reloadData();
}

int AppRecommendScene::numberOfRowsInSection(ui::TableView&, int) {
    return items_ ? static_cast<int>(items_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> AppRecommendScene::cellForRowAtIndexPath(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AppRecommendCell>(
        table.dequeueReusableCellWithIdentifier(AppRecommendCell::kReuseIdentifier));
    // A null dequeued cell, or one of another class, is replaced with a new one.
    if (!cell) cell = std::make_shared<AppRecommendCell>();
    // Row indexes outside items_ are never read; such a cell is returned without refreshUI.
    if (items_ && indexPath.row >= 0 && indexPath.row < static_cast<int>(items_->size())) {
        cell->refreshUI((*items_)[indexPath.row]);
    }
    return cell;
}

double AppRecommendScene::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // The same height for every row, matching the cell's centred layout.
    return AppRecommendCell::kHeight;
}
