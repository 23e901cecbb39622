#pragma once

#include <string>
#include <vector>

struct duk_hthread;

namespace web {

// One script engine heap: the global object of one document. Every entry into script is protected,
// so a throwing script or a bad value comes back as an error text and never unwinds native code.
// Text crosses the boundary as UTF-8; the engine sees JavaScript strings (characters outside the
// basic plane become surrogate pairs, as in browsers).
class ScriptContext {
public:
    struct Result {
        bool ok = true;
        std::string value;  // the result as text; empty for undefined and null
        std::string error;  // the thrown value as text when !ok
    };

    ScriptContext();
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // Runs `source` as eval code in the global scope and answers its completion value.
    Result evaluate(const std::string& source);
    // Runs `source` as a program (a page script); `fileName` names it in error texts.
    Result runProgram(const std::string& source, const std::string& fileName);
    // Calls the function stored under `name` in the private stash with text arguments.
    Result callStashed(const std::string& name, const std::vector<std::string>& arguments);

    duk_hthread* raw() const { return context_; }

    // UTF-8 to the engine's encoding, and back; invalid bytes become U+FFFD either way.
    static std::string toEngineText(const std::string& utf8);
    static std::string fromEngineText(const char* text, size_t length);

private:
    Result finish(int status);

    duk_hthread* context_ = nullptr;
};

}  // namespace web
