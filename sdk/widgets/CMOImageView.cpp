/*
 * Creates the view and its spinner, typed as the subclass.
 */
#include "sdk/widgets/CMOImageView.h"

std::shared_ptr<CMOImageView> CMOImageView::create(ui::Rect frame) {
    auto view = std::make_shared<CMOImageView>(Private{}, frame);
    view->addIndicator();
    return view;
}
