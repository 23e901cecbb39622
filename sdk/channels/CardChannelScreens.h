#pragma once

// The bank-card, phone recharge-card, one-card and SMS pay screens, registered with the pay centre
// by channel id. Called once at start-up, before the pay centre opens; a later call registers them
// again, which changes nothing.
class CardChannelScreens {
public:
    CardChannelScreens() = delete;
    static void registerAll();
};
