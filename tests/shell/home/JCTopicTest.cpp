/*
 * Exercises a looping picture carousel. It lays its list out with one extra page at each end, a
 * copy of the last item before the first and a copy of the first after the last, and starts on the
 * first real item. With two or more items, a timer advances it one page width each interval and
 * snaps back from a copy to the real item. Each landing is reported to the delegate as a page
 * index and item count. Dragging stops the timer, letting go starts it, and a tap on any page
 * hands its item to the delegate; time is driven by the manual test clock.
 */
#include "shell/home/JCTopic.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// This is the page width; the offsets and content sizes below are multiples of it.
constexpr double kWidth = 320;

struct RecordingDelegate : JCTopicDelegate {
    std::vector<core::Value> clicks;
    // Each currentPage report, stored as (index, total).
    std::vector<std::pair<std::int32_t, std::uint64_t>> pages;
    void didClick(const core::Value& item) override { clicks.push_back(item); }
    void currentPage(std::int32_t page, std::uint64_t total) override { pages.emplace_back(page, total); }
    std::vector<std::int32_t> pageIndexes() const {
        std::vector<std::int32_t> indexes;
        for (const auto& [page, total] : pages) indexes.push_back(page);
        return indexes;
    }
};

core::Value items(std::initializer_list<const char*> names) {
    core::Value list = core::Value::array();
    for (const char* name : names) // Picture addresses that are no URLs: nothing is fetched.
        list.push_back({{"pic", name}, {"name", name}});
    return list;
}

// The program's settings are the operator platform fixture's, in place before the topic reads the
// app's resources.
class JCTopicTest : public testsupport::OperatorPlatformTest {
protected:
    std::shared_ptr<JCTopic> topic;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    void SetUp() override {
        OperatorPlatformTest::SetUp();
        // The topic is 320 wide and 150 high, so each page is one kWidth across.
        topic = JCTopic::create({0, 0, kWidth, 150});
        topic->JCdelegate = delegate;
        window->addSubview(topic);
    }
};

}  // namespace

TEST_F(JCTopicTest, OneItemIsLaidOutThreeTimesAndStartsNoTimer) {
    topic->setPics(items({"a"}));
    topic->upDate();
    // One item is laid out as copy, item, copy: three pages and a content width of 3 × 320,
    // starting at offset 320. No timer runs, and it reports page 0 of 1.
    EXPECT_EQ(topic->pics().size(), 3u);
    EXPECT_EQ(topic->pages().size(), 3u);
    EXPECT_EQ(topic->contentOffset().x, kWidth);
    EXPECT_EQ(topic->contentSize().width, 3 * kWidth);
    EXPECT_FALSE(topic->isTimerRunning());
    EXPECT_EQ(delegate->pages.back(), (std::pair<std::int32_t, std::uint64_t>{0, 1}));

    // Restarted by hand, the timer slides to the copy every 3 seconds and snaps back.
    topic->reStart();
    // Two ticks slide onto the trailing copy and snap back, so the offset is 320 again and every
    // report is still page 0 of 1.
    testsupport::manualClock().advance(JCTopic::kScrollInterval);
    testsupport::manualClock().advance(JCTopic::kScrollInterval);
    EXPECT_EQ(topic->contentOffset().x, kWidth);
    for (const auto& page : delegate->pages) EXPECT_EQ(page, (std::pair<std::int32_t, std::uint64_t>{0, 1}));
}

TEST_F(JCTopicTest, TwoItemsWrapAroundOnTheTimer) {
    topic->setPics(items({"a", "b"}));
    topic->upDate();
    const std::vector<std::string> order{topic->pics()[0]["name"], topic->pics()[1]["name"], topic->pics()[2]["name"],
                                         topic->pics()[3]["name"]};
    // Two items become b, a, b, a: the last item copied in front, the first copied behind.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b", "a"}));
    ASSERT_TRUE(topic->isTimerRunning());

    for (int tick = 0; tick < 4; ++tick) testsupport::manualClock().advance(JCTopic::kScrollInterval);
    // There is one report from upDate and one per tick: a, b, then the copy of a snapped back to
    // a, then b, then a, each with a total of 2.
    EXPECT_EQ(delegate->pageIndexes(), (std::vector<std::int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(topic->contentOffset().x, kWidth);
    for (const auto& page : delegate->pages) EXPECT_EQ(page.second, 2u);
}

TEST_F(JCTopicTest, ReachingTheCopyBeforeTheFirstItemShowsTheLastOne) {
    topic->setPics(items({"a", "b", "c"}));
    topic->upDate();
    // Offset 0 is the copy of c, so the carousel jumps to c's real page at 3 × 320 and reports
    // page 2 of 3.
    topic->setContentOffset({0, 0});
    EXPECT_EQ(topic->contentOffset().x, 3 * kWidth);
    EXPECT_EQ(delegate->pages.back(), (std::pair<std::int32_t, std::uint64_t>{2, 3}));
}

TEST_F(JCTopicTest, DraggingStopsTheTimerAndItsEndStartsItAgain) {
    topic->setPics(items({"a", "b"}));
    topic->upDate();
    topic->scrollViewWillBeginDragging(*topic);
    EXPECT_FALSE(topic->isTimerRunning());
    topic->scrollViewDidEndDragging(*topic, true);
    EXPECT_TRUE(topic->isTimerRunning());

    // A new single-item list stops the running timer.
    topic->setPics(items({"z"}));
    // A single-item list set while the timer runs stops it and lays out three pages again.
    topic->upDate();
    EXPECT_FALSE(topic->isTimerRunning());
    EXPECT_EQ(topic->pages().size(), 3u);
    EXPECT_EQ(topic->contentOffset().x, kWidth);
}

TEST_F(JCTopicTest, TapsHandOverTheItemAndStalePagesDoNothing) {
    topic->setPics(items({"a", "b"}));
    topic->upDate();
    // Both taps reach the delegate with the same item, since the copy carries the item it copies.
    ui::Touches::tap(topic->pages()[3]);  // the copy of "a" at the end
    ui::Touches::tap(topic->pages()[1]);  // "a" itself
    ASSERT_EQ(delegate->clicks.size(), 2u);
    EXPECT_EQ(delegate->clicks[0], delegate->clicks[1]);
    EXPECT_EQ(delegate->clicks[0]["name"], "a");

    // An empty list without upDate leaves the old pages on screen; a tap on one does nothing, and
    // a scroll reports no page of a negative count.
    topic->setPics(core::Value::array());
    // With the list empty, click(1) reports nothing. Offset 0 stays put and is reported as page 0
    // of 0, and a timer step does not move it.
    topic->click(1);
    EXPECT_EQ(delegate->clicks.size(), 2u);
    topic->setContentOffset({0, 0});
    EXPECT_EQ(topic->contentOffset().x, 0);
    EXPECT_EQ(delegate->pages.back(), (std::pair<std::int32_t, std::uint64_t>{0, 0}));
    topic->scrollTopic();
    EXPECT_EQ(topic->contentOffset().x, 0);
}
