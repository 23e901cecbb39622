#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The about screen: the app's picture, its name and "版本" with the short version of the bundle.
// Its view comes from the interface file "AboutScene". Main thread only.
class AboutScene : public ui::ViewController {
public:
    static constexpr const char* kNibName = "AboutScene";

    AboutScene();

    // Outlet of the interface file.
    std::shared_ptr<ui::Label> versionLbl;

    void viewDidLoad() override;
};
