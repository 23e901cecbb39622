#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace ui {

// Segments of equal width side by side, each with a title or an image. A tap on an enabled
// segment selects it and, when the selection changed, sends value-changed.
class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<Image> image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setImage(std::shared_ptr<Image> image, int segment);
    void setEnabledForSegmentAtIndex(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;

    int selectedSegmentIndex() const { return selected_; }
    // Selecting by code sends nothing.
    void setSelectedSegmentIndex(int index);
    bool momentary = false;
    Font titleFont = Font::systemFontOfSize(13);
    std::optional<Color> selectedTitleColor;

    Rect rectForSegment(int segment) const;
    void drawRect(DrawingContext& context, Rect rect) override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<Image> image;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    int selected_ = noSegment;
};

}  // namespace ui
