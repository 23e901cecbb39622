#pragma once

#include <vector>

#include "platform/preview/HostAction.h"

// What the device preview offers a person beside the screen: the ways a game that embeds the
// store-and-pay SDK opens its screens, and the screens that no tap of the app leads to.
std::vector<preview::HostAction> previewHostActions();
