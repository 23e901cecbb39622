/*
 * Copies five text members of a channel object by name: "description" fills desc and "platformId"
 * fills plateId.
 */
#include "sdk/paycentre/PayWayModel.h"

#include "sdk/core/CMQuollUtil.h"

PayWayModel PayWayModel::initWithDictionary(const core::Value& channel) {
    const auto text = [&](std::string_view key) { return CMQuollUtil::textIn(channel, key).value_or(""); };
    return {.name = text("name"), .desc = text("description"), .imageName = text("imageName"),
            .plateId = text("platformId"), .extra = text("extra")};
}
