#pragma once

#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace vendor {

// The system share sheet: a screen presented with the items to share. The stand-in shares
// nothing; tests read the items of the presented sheet.
class ActivityViewController : public ui::ViewController {
public:
    explicit ActivityViewController(std::vector<std::string> activityItems);
    const std::vector<std::string>& activityItems() const { return items_; }

    void viewDidLoad() override;

private:
    std::vector<std::string> items_;
};

}  // namespace vendor
