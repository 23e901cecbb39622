#include "platform/net/PublicSuffix.h"

#include <libpsl.h>

#include <memory>

namespace net {
namespace {

// The newest list on the system: the one built into the library or the packaged file. Read-only
// once made, so threads may share it.
const psl_ctx_t* list() {
    static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> latest(psl_latest(nullptr), psl_free);
    return latest ? latest.get() : psl_builtin();
}

}  // namespace

bool PublicSuffix::isPublicSuffix(std::string_view domain) {
    const psl_ctx_t* psl = list();
    // Without any list, no name can be shown to be safe to share.
    if (psl == nullptr) return true;
    return psl_is_public_suffix2(psl, std::string(domain).c_str(), PSL_TYPE_ANY) != 0;
}

std::string PublicSuffix::registrableDomain(std::string_view domain) {
    const std::string name(domain);
    const psl_ctx_t* psl = list();
    const char* registrable = psl != nullptr ? psl_registrable_domain(psl, name.c_str()) : nullptr;
    return registrable != nullptr ? std::string(registrable) : name;
}

}  // namespace net
