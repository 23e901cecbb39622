/*
 * A process-wide registry that maps a nib name to the factory building its views. Registering a
 * name again replaces its factory, an empty factory is ignored, and an unknown name instantiates
 * to an empty list.
 */
#include "platform/ui/Nib.h"

#include <map>

#include "platform/ui/View.h"

namespace ui {
namespace {

std::map<std::string, Nib::Factory>& factories() {
    // Function-local static, built on first use.
    static std::map<std::string, Nib::Factory> map;
    return map;
}

}  // namespace

void Nib::registerNib(const std::string& name, Factory factory) {
    if (factory) factories()[name] = std::move(factory);
}

bool Nib::exists(const std::string& name) { return factories().count(name) != 0; }

std::vector<std::shared_ptr<View>> Nib::instantiate(const std::string& name, const std::shared_ptr<ViewController>& owner) {
    auto it = factories().find(name);
    if (it == factories().end()) return {};
    return it->second(owner);
}

}  // namespace ui
