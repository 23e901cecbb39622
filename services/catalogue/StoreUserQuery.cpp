/*
 * Returns the session's login information when it is an object, else an empty object.
 */
#include "services/catalogue/StoreUserQuery.h"

#include "common/session/CurrentSession.h"

core::Value StoreUserQuery::pairs() {
    auto info = CurrentSession::sharedSession().getLoginInfo();
    return info && info->is_object() ? std::move(*info) : core::Value::object();
}
