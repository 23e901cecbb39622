#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Timer.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "shell/home/JCTopicDelegate.h"

// The home banner: a paging carousel with one picture per banner item that moves on by itself every
// 3 seconds and wraps around both ways. upDate lays the pages out as [last, items..., first] and
// keeps that extended list as `pics`; landing on a copy at either end jumps, without animation, to
// the real page it copies. Main thread only.
class JCTopic : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    static constexpr double kScrollInterval = 3.0;

    // Carousels are made here: a carousel is its own scroll delegate.
    static std::shared_ptr<JCTopic> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class JCTopic;
    };
    JCTopic(Passkey, ui::Rect frame);
    ~JCTopic() override;

    // A list of banner items, each an object whose "pic" is its picture's address. Before upDate
    // the items as the owner set them; after it the extended list.
    const core::Value& pics() const { return pics_; }
    void setPics(core::Value pics);
    // Held weakly: the owner keeps the carousel, not the other way round.
    std::weak_ptr<JCTopicDelegate> JCdelegate;

    // Builds the pages from `pics` (at least one item), shows the first real item and, with two or
    // more items, starts the timer.
    void upDate();
    // Stops a running timer and starts a new one, whatever the number of items.
    void reStart();
    void releaseTimer();
    bool isTimerRunning() const { return scrollTimer_ != nullptr; }
    // The pages built by the last upDate, in order.
    const std::vector<std::shared_ptr<ui::Button>>& pages() const { return pages_; }

    void click(std::size_t tag);
    void scrollTopic();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

private:
    void setSelf();
    void startTimer();

    core::Value pics_ = core::Value::array();
    std::vector<std::shared_ptr<ui::Button>> pages_;
    // Set once the first real page has shown; until then no wrap-around jump is made.
    bool flag_ = false;
    // Index in the extended list of the page the next tick scrolls to.
    std::int32_t scrollTopicFlag_ = 0;
    std::int32_t currentPage_ = 0;
    std::shared_ptr<core::Timer> scrollTimer_;
};
