/*
 * Gives the one shared Utils, a function-local static made on first call.
 */
#include "common/session/Utils.h"

Utils& Utils::sharedInstance() {
    static Utils utils;
    return utils;
}
