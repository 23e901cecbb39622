/*
 * The shared web pay screen, built with the TenPay channel's settings.
 */
#include "sdk/channels/CaiFuTongPayViewController.h"

CaiFuTongPayViewController::CaiFuTongPayViewController() : WebPayChannelViewController(WebPayChannel::caiFuTong()) {}
