#pragma once

// Remembers whether the last tab change came from the tab bar.
class Utils {
public:
    static Utils& sharedInstance();

    bool isSelctedFromTabbar = false;

private:
    Utils() = default;
};
