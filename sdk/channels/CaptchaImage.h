#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

// A captcha of the pay or card service: a new random names the image, and the order that follows
// sends the typed text with that random.
struct CaptchaImage {
    std::string random;
    // Nothing when the image could not be fetched or read.
    std::shared_ptr<ui::Image> image;

    // Fetches a new captcha from `host` ("<host>/Captcha.jpg?accountid=<random>&asid=..&asty=..",
    // with the pay context's access id and type), blocking until it arrives or the time-out.
    static CaptchaImage fetch(const std::string& host);
};
