/*
 * Runs the banner carousel. upDate builds one button page per entry of the extended list and shows
 * the first real item. A repeating timer calls scrollTopic to animate to the next page, and
 * scrollViewDidScroll turns each offset into a real page number for the delegate and jumps off the
 * end copies. Dragging stops the timer until the drag ends; taps go through click to the delegate.
 */
#include "shell/home/JCTopic.h"

#include <algorithm>
#include <cmath>

#include "common/net/UIImageViewCategory.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

// The scroll delegate is set here because a shared pointer to the carousel exists only after
// make_shared returns.
std::shared_ptr<JCTopic> JCTopic::create(ui::Rect frame) {
    auto topic = std::make_shared<JCTopic>(Passkey{}, frame);
    topic->setScrollDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(topic));
    return topic;
}

JCTopic::JCTopic(Passkey, ui::Rect frame) : ui::ScrollView(frame) { setSelf(); }

// Stops the timer; its block holds the carousel only weakly.
JCTopic::~JCTopic() { releaseTimer(); }

void JCTopic::setSelf() {
    pagingEnabled = true;
    scrollEnabled = true;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    setBackgroundColor(ui::Color::whiteColor());
}

void JCTopic::setPics(core::Value pics) { pics_ = pics.is_array() ? std::move(pics) : core::Value::array(); }

void JCTopic::upDate() {
    for (const auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    // With no items the carousel is left empty and the timer is left as it was.
    if (pics_.empty()) return;

    const double w = frame().width(), h = frame().height();
    // Example: items [A, B] become [B, A, B, A], which gives four pages, content four widths wide,
    // an offset of one width showing A, and a started timer. A single item A gives [A, A, A] and
    // no timer.
    core::Value extended = core::Value::array();
    extended.push_back(pics_.back());
    for (const auto& item : pics_) extended.push_back(item);
    extended.push_back(pics_.front());
    pics_ = std::move(extended);

    std::weak_ptr<JCTopic> weak = std::static_pointer_cast<JCTopic>(shared_from_this());
    for (std::size_t i = 0; i < pics_.size(); ++i) {
        auto page = ui::Button::buttonWithType(ui::ButtonType::Custom);
        page->setFrame({static_cast<double>(i) * w, 0, w, h});
        page->setBackgroundColor(ui::Color{0.5, 0.5, 0.5, 1});
        page->tag = static_cast<int>(i);
        // The block holds the page's index in the extended list, so a copy reports the item it
        // copies.
        page->addTarget(this, "click:", [weak, i](ui::Control&) {
            if (auto self = weak.lock()) self->click(i);
        }, ui::ControlEventTouchUpInside);
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
        picture->contentMode = ui::ContentMode::ScaleAspectFill;
        picture->setClipsToBounds(true);
        page->addSubview(picture);
        const auto address = core::stringMember(pics_[i], "pic");
        UIImageViewCategory::setImageWithURL(picture, address.value_or(""), ui::Image::imageNamed("default"), {});
        addSubview(page);
        pages_.push_back(page);
    }
    setContentSize({w * static_cast<double>(pics_.size()), h});
    setContentOffset({w, 0}, false);

    releaseTimer();
    if (pics_.size() >= 4) startTimer();
}

void JCTopic::reStart() {
    releaseTimer();
    startTimer();
}

void JCTopic::releaseTimer() {
    if (scrollTimer_) scrollTimer_->invalidate();
    scrollTimer_.reset();
}

void JCTopic::startTimer() {
    std::weak_ptr<JCTopic> weak = std::static_pointer_cast<JCTopic>(shared_from_this());
    scrollTimer_ = core::Timer::scheduledTimer(kScrollInterval, true, [weak](core::Timer&) {
        if (auto self = weak.lock()) self->scrollTopic();
    });
}

void JCTopic::click(std::size_t tag) {
    // An index outside the current list is ignored.
    if (tag >= pics_.size()) return;
    if (auto delegate = JCdelegate.lock()) delegate->didClick(pics_[tag]);
}

void JCTopic::scrollTopic() {
    const auto count = static_cast<std::int32_t>(pics_.size());
    // Without an extended list there is no page to move on to.
    if (count < 3) return;
    // With three items (five pages), page 0 shows at index 1 and leaves the flag at 2. On the last
    // real page the flag is 4, the copy of the first item, and landing there jumps back to index
    // 1.
    const std::int32_t target = scrollTopicFlag_;
    // Moved on before scrolling: the scroll report below sets the flag from the page it reaches.
    scrollTopicFlag_ = scrollTopicFlag_ > count ? 1 : scrollTopicFlag_ + 1;
    setContentOffset({frame().width() * target, 0}, true);
}

void JCTopic::scrollViewDidScroll(ui::ScrollView&) {
    const double w = frame().width();
    if (w <= 0) return;
    const double x = contentOffset().x;
    const auto count = static_cast<std::int64_t>(pics_.size());
    if (x == w) flag_ = true;
    // The jumps are made only on an extended list; each one reports through its own scroll.
    if (flag_ && count >= 3) {
        if (x > 0 && x >= w * static_cast<double>(count - 1)) {
            setContentOffset({w, 0}, false);
            return;
        }
        if (x <= 0) {
            setContentOffset({w * static_cast<double>(count - 2), 0}, false);
            return;
        }
    }
    const std::int64_t total = std::max<std::int64_t>(count - 2, 0);
    // Index 1 of the extended list is page 0, and a mid-animation offset of 2.5 widths gives page
    // 1; the result is then kept within the real pages.
    const auto page = static_cast<std::int64_t>(std::trunc(x / w - 1));
    currentPage_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(page, 0, std::max<std::int64_t>(total - 1, 0)));
    if (auto delegate = JCdelegate.lock()) delegate->currentPage(currentPage_, static_cast<std::uint64_t>(total));
    // The next tick goes to the page after the one showing.
    scrollTopicFlag_ = currentPage_ + 2;
}

void JCTopic::scrollViewWillBeginDragging(ui::ScrollView&) { releaseTimer(); }

// A finished drag starts the timer even if it was not running before.
void JCTopic::scrollViewDidEndDragging(ui::ScrollView&, bool) { reStart(); }
