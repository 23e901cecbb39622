/*
 * Places a header view just above a scroll view's content and listens to that scroll view's pan
 * recognizer. When a pan ends far enough down at the top, the header enters the refreshing state
 * and runs the owner's block. The block does not run again until endRefreshing clears the state.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                     std::function<void()> refreshingBlock) {
    if (!scrollView) return nullptr;
    const double width = scrollView->bounds().width();
    // The frame sits kHeight points above the content origin (y = -44 for a 44-point header), so
    // it shows only while the content is pulled down.
    auto header = std::make_shared<RefreshHeader>(Passkey{}, Rect{0, -kHeight, width, kHeight}, std::move(refreshingBlock));
    header->label_ = std::make_shared<Label>(header->bounds());
    header->label_->textAlignment = TextAlignment::Center;
    header->label_->setFont(Font::systemFontOfSize(13));
    header->label_->setTextColor(Color{0.45, 0.45, 0.45, 1});
    header->addSubview(header->label_);
    scrollView->addSubview(header);

    std::weak_ptr<RefreshHeader> weakHeader = header;
    std::weak_ptr<ScrollView> weakScroll = scrollView;
    // Both captures are weak, so the recognizer's handler keeps neither the header nor the scroll
    // view alive; only the Ended state is acted on.
    scrollView->panGestureRecognizer()->addTarget([weakHeader, weakScroll](GestureRecognizer& recognizer) {
        const auto self = weakHeader.lock();
        const auto scroll = weakScroll.lock();
        if (!self || !scroll || recognizer.state() != GestureRecognizer::State::Ended) return;
        const auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        self->dragEnded(*scroll, pan.translationInView(scroll.get()));
    });
    return header;
}

RefreshHeader::RefreshHeader(Passkey, Rect frame, std::function<void()> refreshingBlock)
    : View(frame), refreshingBlock_(std::move(refreshingBlock)) {}

void RefreshHeader::dragEnded(ScrollView& scrollView, Point translation) {
    // Example: a 60-point pull with the offset at the top starts refreshing; a 59-point pull, or
    // one starting from a scrolled-down offset, does nothing.
    if (translation.y >= kPullDistance && scrollView.contentOffset().y <= 0) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    label_->setText("正在刷新…");
    if (refreshingBlock_) refreshingBlock_();
}

void RefreshHeader::endRefreshing() {
    refreshing_ = false;
    label_->setText("");
}

}  // namespace ui
