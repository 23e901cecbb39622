#pragma once

#include "platform/ui/ViewController.h"

// The help page on network settings, titled "网络异常"; its content comes from the interface
// resource "NoNetworkViewController".
class NoNetworkViewController : public ui::ViewController {
public:
    NoNetworkViewController();

    void viewDidLoad() override;
};
