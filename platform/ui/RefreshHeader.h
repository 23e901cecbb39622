#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

// Pull to refresh: a drag that pulls the scroll view's content down by kPullDistance or more while
// it is at the top starts refreshing. The owner's block runs once per refresh; the header shows
// "正在刷新…" above the content until endRefreshing. It holds its scroll view weakly.
class RefreshHeader : public View {
public:
    static constexpr double kPullDistance = 60;
    static constexpr double kHeight = 44;

    // Puts a header on the scroll view.
    static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView,
                                                 std::function<void()> refreshingBlock);
    struct Passkey {
    private:
        Passkey() = default;
        friend class RefreshHeader;
    };
    RefreshHeader(Passkey, Rect frame, std::function<void()> refreshingBlock);

    bool isRefreshing() const { return refreshing_; }
    // Starts refreshing as a pull would; nothing while already refreshing.
    void beginRefreshing();
    void endRefreshing();

private:
    void dragEnded(ScrollView& scrollView, Point translation);

    std::function<void()> refreshingBlock_;
    std::shared_ptr<Label> label_;
    bool refreshing_ = false;
};

}  // namespace ui
