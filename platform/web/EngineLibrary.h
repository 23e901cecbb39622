#pragma once

namespace web {

// The web engine's library, opened on first use rather than when the process starts: loading it and
// the toolkit it brings takes longer than the rest of the app's start-up, and most starts show no
// page. Every engine function this folder calls reaches the engine through here
// (EngineFunctions.cpp). Thread-safe.
class EngineLibrary {
public:
    // The engine's function of that name; opens the library first. Ends the process with the reason
    // when the library or the function is missing: that is an installation fault no caller can mend.
    static void* symbol(const char* name);
};

}  // namespace web
