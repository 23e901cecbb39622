#pragma once

#include <string>

// The invitation both invitation screens send: the fixed text followed directly by the address of
// the maker's online store (the setting "share.url", the one the share client is given at start-up).
std::string invitationText();
