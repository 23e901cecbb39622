#pragma once

#include <memory>

#include "sdk/widgets/CMImageView.h"

// The same downloading image view under a second name.
class CMOImageView : public CMImageView {
public:
    using CMImageView::CMImageView;
    static std::shared_ptr<CMOImageView> create(ui::Rect frame);
};
