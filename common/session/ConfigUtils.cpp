/*
 * One switch set for the process, created on first call and never replaced.
 */
#include "common/session/ConfigUtils.h"

ConfigUtils& ConfigUtils::sharedInstance() {
    static ConfigUtils utils;
    return utils;
}
