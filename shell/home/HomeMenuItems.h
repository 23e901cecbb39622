#pragma once

#include "platform/core/Value.h"

// The home page's two fixed shortcut tables, made anew on each call. Each item is an object with
// "MID" (decimal id), "MTitle", "MImage" (resource picture), "MJumpUrl" (page path on the operator
// platform; empty or absent: the item acts by its id), "MNeedLogin" ("1": sign in first; absent: no)
// and, in the quick bar, "MTxtColor" (six hex digits).
class HomeMenuItems {
public:
    // The service grid: two rows of four.
    static core::Value grid();
    // The quick bar under the banner: three items.
    static core::Value quickBar();
};
