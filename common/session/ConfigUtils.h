#pragma once

// Display switches of the client configuration; all off at launch, and once on they stay on.
class ConfigUtils {
public:
    static ConfigUtils& sharedInstance();

    // The account tab shows the consumption line of its header.
    bool isShowConsume = false;
    bool isBannerShow = false;
    bool isBillShow = false;

private:
    ConfigUtils() = default;
};
