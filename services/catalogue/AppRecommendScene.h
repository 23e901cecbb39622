#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/ui/BlockingIndicator.h"
#include "platform/core/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The app recommendations (storyboard "AppRecommend", scene "AppRecommendScene"): the apps of the
// resource server's recommendation file, one row each, in the file's order. The file is asked for
// once when the view loads, under the blocking indicator, which goes with the answer, whatever it
// is, or with the screen: a reply with code 0 fills the list from its "value" (the objects in it),
// anything else leaves the table empty, without a message. A reply that comes after the screen has
// gone is dropped. Main thread only.
class AppRecommendScene : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "AppRecommend";
    static constexpr const char* kStoryboardIdentifier = "AppRecommendScene";
    // The file's place on the resource server (setting "hosts.resourceServer").
    static constexpr const char* kRecommendPath = "/systemConfig/json/iosRecommend.json";

    std::shared_ptr<ui::TableView> mainTableV() const { return mainTableV_.lock(); }
    // The recommended apps; nothing until a reply came.
    const std::optional<std::vector<core::Value>>& items() const { return items_; }

    void loadView() override;
    void viewDidLoad() override;

    // Sends the request for the recommendation file.
    void queryAppRecommend();
    // What the file's reply (or its absence) does to the screen: the apps of a reply with code 0 into
    // the list, the indicator hidden, the table reloaded.
    void showReply(const std::optional<core::Value>& reply);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

private:
    std::weak_ptr<ui::TableView> mainTableV_;
    std::optional<std::vector<core::Value>> items_;
    BlockingIndicator loading_;
};
