/*
 * Fetches a captcha synchronously. A fresh unique string becomes the random, and the URL carries
 * it together with the pay context's access id and type, each strictly percent-escaped. The image
 * is decoded only from a 200 reply without error.
 */
#include "sdk/channels/CaptchaImage.h"

#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"

CaptchaImage CaptchaImage::fetch(const std::string& host) {
    const auto& state = KVRPToolConstants::getInstance();
    const auto escaped = [](const std::string& text) { return net::percentEscape(text, net::Escaping::strict); };
    CaptchaImage captcha{CMQuollUtil::getUniqueStrByUUID(), nullptr};
    auto request = net::HttpRequest::create(host + "/Captcha.jpg?accountid=" + escaped(captcha.random) +
                                            "&asid=" + escaped(state.payAccessId.value_or("")) +
                                            "&asty=" + escaped(state.payAccessType.value_or("")));
    // Fetched on the main thread: a dead host must not hold the screen for long.
    request->setTimeOutSeconds(10);
    request->startSynchronous();
    // An error or any other status leaves the image null; the random is returned either way.
    if (!request->error() && request->responseStatusCode() == 200) captcha.image = ui::Image::imageWithData(request->responseData());
    return captcha;
}
