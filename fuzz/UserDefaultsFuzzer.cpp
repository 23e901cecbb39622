// The standard defaults file as the app finds it at launch: read, its keys looked up, one key
// changed and the file written and read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSandbox.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"

namespace {

// Keys the app reads from the standard defaults, and one it never does.
constexpr const char* kKeys[] = {"LoginInfoList", "USERNAME", "PASSWORD", "UserAgent", "account", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::fresh();
    static const std::filesystem::path file = core::UserDefaults::standard().file();
    FuzzSandbox::place(file, core::Bytes(data, data + size));
    {
        core::UserDefaults defaults(file);
        for (const char* key : kKeys) {
            (void)defaults.stringForKey(key);
            (void)defaults.boolForKey(key);
            (void)defaults.integerForKey(key);
        }
        defaults.setInteger(1, "launches");
        if (defaults.synchronize()) {
            const core::UserDefaults reread(file);
            for (const char* key : kKeys) {
                fuzzCheck(reread.objectForKey(key) == defaults.objectForKey(key), "a written value reads back the same");
            }
            fuzzCheck(reread.integerForKey("launches") == 1, "the changed key is written");
        }
    }
    // The write the change scheduled finds its defaults gone.
    core::RunLoop::main().runUntilIdle();
    return 0;
}
