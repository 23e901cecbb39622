/*
 * Checks the goods list view against the loopback operator platform. Each test routes the goods
 * path, builds the view inside a page on its own navigation stack, and waits on the lists the view
 * reports to its observer. The fixture records every list heard and the analytics events logged
 * since set-up, and keeps the subscriber for the test. shownCell lays the table out before asking
 * for a row's cell. The tests cover which replies replace the list, where a row's picture comes
 * from, and which rows open the buy page.
 */
#include "shell/home/MainGoodsShowView.h"

#include <gtest/gtest.h>

#include "common/session/LoginInfo.h"
#include "platform/ui/Image.h"
#include "platform/vendor/AnalyticsClient.h"
#include "shell/home/GoodsColllectionCell.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/shell/home/HomeTestSupport.h"

using testsupport::OperatorPlatformTest;

namespace {

// Asked once when the view is made, and again on each getCardsWeSellFromServer call.
constexpr const char* kGoodsPath = "/platform/activity/cardinfo";

class MainGoodsShowViewTest : public OperatorPlatformTest {
protected:
    // The goods view on a page of its own navigation stack, as the home tab holds it.
    std::shared_ptr<MainGoodsShowView> makeView() {
        page = std::make_shared<ui::ViewController>();
        // The stack is kept so the tap test can read what gets pushed over page.
        stack = std::make_shared<ui::NavigationController>(page);
        auto view = MainGoodsShowView::create({0, 0, 320, 400});
        page->view()->addSubview(view);
        // The observer is called at once with the current list, so heard starts with one empty
        // entry before any reply.
        view->observeCollectionViewDataArray([this](const core::Value& list) { heard.push_back(list); });
        return view;
    }
    std::shared_ptr<GoodsColllectionCell> shownCell(MainGoodsShowView& view, int row) {
        // Lays the table out first, so the cell asked for is made from the current list.
        view.layoutIfNeeded();
        return std::dynamic_pointer_cast<GoodsColllectionCell>(
            view.ui::TableView::cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<ui::NavigationController> stack;
    std::vector<core::Value> heard;
    testsupport::NewEntries events = testsupport::newAnalyticsEvents();
    testsupport::SubscriberKept subscriber;
};

}  // namespace

TEST_F(MainGoodsShowViewTest, ASuccessfulReplyReplacesTheListAndOthersKeepIt) {
    int reply = 0;
    // One reply after another: good, refused, not a list, missing list, good again.
    const std::vector<std::string> bodies = {
        R"({"code":0,"value":[{"cardName":"199宙卡","price":"¥19.9"},{"cardName":"999宙卡"}]})",
        R"({"code":"5","msg":"no","value":[]})",
        R"({"code":0,"value":{"cardName":"not a list"}})",
        R"({"code":0})",
        R"({"code":0,"value":[{"cardName":"新卡"}]})",
    };
    // Serves the bodies in order, one per request; reply counts the requests answered, and at()
    // throws past the fifth.
    server.route("GET", kGoodsPath, [&](const testsupport::ReceivedRequest&) { return json(bodies.at(reply++)); });
    auto view = makeView();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].empty());

    // The request sent at creation gets the first body: two rows, the first of them with a price.
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(view->numberOfRowsInSection(*view, 0), 2);
    EXPECT_EQ(shownCell(*view, 0)->cellTitleLable()->text(), "199宙卡");
    EXPECT_EQ(shownCell(*view, 0)->priceDescLbl()->text(), "¥19.9");

    // The refused and the malformed reply are answered before the next request goes out; the list
    // that follows is the only change heard.
    view->getCardsWeSellFromServer();
    // Two requests back to back take the refused body and the not-a-list body; reply reaching 3
    // shows both were served, and neither adds to heard.
    view->getCardsWeSellFromServer();
    ASSERT_TRUE(waitFor([&] { return reply == 3; }));
    // The fourth body has code 0 and no value, and it is heard as an empty list that empties the
    // rows.
    view->getCardsWeSellFromServer();
    ASSERT_TRUE(waitFor([&] { return heard.size() == 3; }));
    EXPECT_TRUE(heard[2].empty());
    EXPECT_EQ(view->numberOfRowsInSection(*view, 0), 0);
    // With no rows, the section header keeps its full height.
    EXPECT_EQ(view->rectForHeaderInSection(0).height(), MainGoodsShowView::kHeaderHeight);

    view->getCardsWeSellFromServer();
    ASSERT_TRUE(waitFor([&] { return heard.size() == 4; }));
    EXPECT_EQ(heard.back()[0]["cardName"], "新卡");
}

TEST_F(MainGoodsShowViewTest, TheRowPictureComesFromImageThenIconThenTheDefault) {
    server.route("GET", "/icon.png", testsupport::pngReply());
    server.route("GET", kGoodsPath,
                 json(R"({"code":0,"value":[{"image":"good1","icon":")" + server.url("/icon.png") +
                      R"("},{"icon":""},{"icon":")" + server.url("/icon.png") + R"("}]})"));
    auto view = makeView();
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    // Row 0 names a bundled image, which wins over its icon address.
    EXPECT_EQ(shownCell(*view, 0)->cellImageView()->image(), ui::Image::imageNamed("good1"));
    // An empty icon string falls back to the bundled default.
    EXPECT_EQ(shownCell(*view, 1)->cellImageView()->image(), ui::Image::imageNamed("defaultIcon"));
    const auto loaded = shownCell(*view, 2)->cellImageView();
    // Row 2's icon loads from the server; pngReply serves a picture one pixel wide.
    ASSERT_TRUE(waitFor([&] { return loaded->image() && loaded->image()->pixelWidth() == 1; }));
}

TEST_F(MainGoodsShowViewTest, ATapOpensTheStoreBuyPageOnlyForRowsWithAStorePage) {
    server.route("GET", kGoodsPath,
                 json(R"({"code":0,"value":[{"cardName":"a"},{"cardName":"b","buyLocation":null},)"
                      R"({"cardName":"c","buyLocation":0},{"cardName":"d","buyLocation":"/buy?id=9&x=1 2"}]})"));
    auto& user = LoginInfo::sharedInstance();
    user.userID = "1001";
    user.identify = "tok";
    user.source = "2";
    auto view = makeView();
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));

    const auto tap = [](const std::shared_ptr<ui::Button>& button) {
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    };
    // Rows with no buyLocation, a null one or a number open nothing and log no event.
    for (int row = 0; row < 3; ++row) tap(shownCell(*view, row)->cellSelectedButton());
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(events().empty());

    tap(shownCell(*view, 3)->moreButton());
    const auto opened = testsupport::topWebPage(*stack);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title(), "购买");
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed);
    // The href goes in as it stands, its query and space unescaped, followed by the user fields
    // set above.
    EXPECT_EQ(opened->requestURLString,
              "https://store.vorndal.example/site/freeVorndalLogin?href=/buy?id=9&x=1 2&type=4008105050"
              "&userId=1001&identity=tok&source=2&quoll_source=26");
    EXPECT_EQ(events(), std::vector<std::string>{"maika"});
}
