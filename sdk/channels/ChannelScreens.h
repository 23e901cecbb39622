#pragma once

// The channel screens of this folder, registered with the pay centre by channel id. Called once at
// start-up, before the pay centre opens; a later call registers them again, which changes nothing.
class ChannelScreens {
public:
    ChannelScreens() = delete;
    static void registerAll();
};
