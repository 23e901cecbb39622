/*
 * The shared web pay screen, built with the Alipay web page channel's settings.
 */
#include "sdk/channels/AlipayWebpagePayViewController.h"

AlipayWebpagePayViewController::AlipayWebpagePayViewController() : WebPayChannelViewController(WebPayChannel::alipayWebpage()) {}
