/*
 * Wraps one Duktape heap and turns every entry into script into a `Result`. `evaluate`,
 * `runProgram` and `callStashed` each start a protected call, then hand the status to `finish`.
 * `finish` turns the value or error on top of the stack into text and pops it, keeping the stack
 * balanced across calls. Text going in is recoded from UTF-8 into the engine's form, where
 * characters outside the basic plane are written as two surrogate halves of three bytes each. Text
 * coming out is joined back into UTF-8, and any malformed or unpaired piece becomes U+FFFD.
 */
#include "platform/web/ScriptContext.h"

#include <cstdlib>
#include <duktape.h>

#include "platform/core/Utf8.h"

namespace web {
namespace {

// Reached only if an error escapes every protected call, which the callers never allow.
void fatal(void*, const char*) { std::abort(); }

// Surrogate halves are written in their three-byte form, which is how the engine keeps them.
void appendCodePoint(std::string& out, unsigned cp) { out += core::Utf8::encode(static_cast<char32_t>(cp)); }

constexpr unsigned kReplacement = 0xFFFD;
// Never a real code point, since `decode` refuses anything above 0x10FFFF.
constexpr unsigned kInvalid = 0xFFFFFFFF;

// Reads one code point of UTF-8 at `i` (surrogates allowed in their three-byte form, which is how
// the engine writes them), moving `i` past it; kInvalid and one byte for anything malformed.
unsigned decode(const unsigned char* s, size_t length, size_t& i) {
    // Requires `i < length`.
    const unsigned char lead = s[i];
    size_t count;
    unsigned cp, minimum;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kInvalid;
    }
    // The lead needs `count` continuation bytes after it: a three-byte lead at the second-to-last
    // byte gives `i + 2 >= length` and is refused.
    if (i + count >= length) {
        ++i;
        return kInvalid;
    }
    for (size_t k = 1; k <= count; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is read again as a
            // start of its own.
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Refuses overlong forms: "C0 80" decodes to 0, below 0x80. Surrogate values pass here, and
    // each caller decides what to do with them.
    if (cp < minimum || cp > 0x10FFFF) {
        ++i;
        return kInvalid;
    }
    i += count + 1;
    return cp;
}

bool isHighSurrogate(unsigned cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool isLowSurrogate(unsigned cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

}  // namespace

ScriptContext::ScriptContext() : context_(duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatal)) {
    // A null heap means the engine could not allocate one; nothing here works without it.
    if (context_ == nullptr) std::abort();
}

ScriptContext::~ScriptContext() { duk_destroy_heap(context_); }

ScriptContext::Result ScriptContext::evaluate(const std::string& source) {
    const std::string text = toEngineText(source);
    return finish(duk_peval_lstring(context_, text.data(), text.size()));
}

ScriptContext::Result ScriptContext::runProgram(const std::string& source, const std::string& fileName) {
    const std::string text = toEngineText(source);
    const std::string name = toEngineText(fileName);
    duk_push_lstring(context_, name.data(), name.size());
    // The compile takes the file name from the stack top. On failure it leaves the error there,
    // which `finish` reports.
    if (duk_pcompile_lstring_filename(context_, 0, text.data(), text.size()) != 0) return finish(1);
    return finish(duk_pcall(context_, 0));
}

ScriptContext::Result ScriptContext::callStashed(const std::string& name, const std::vector<std::string>& arguments) {
    duk_push_heap_stash(context_);
    duk_get_prop_lstring(context_, -1, name.data(), name.size());
    // Removing the stash leaves the function just below the arguments, where `duk_pcall` expects
    // it. An unknown name pushes undefined, and calling it comes back as an error text.
    duk_remove(context_, -2);
    for (const std::string& argument : arguments) {
        const std::string text = toEngineText(argument);
        duk_push_lstring(context_, text.data(), text.size());
    }
    return finish(duk_pcall(context_, static_cast<duk_idx_t>(arguments.size())));
}

ScriptContext::Result ScriptContext::finish(int status) {
    Result result;
    result.ok = status == 0;
    // Undefined and null both give ok with an empty value.
    if (result.ok && (duk_is_undefined(context_, -1) || duk_is_null(context_, -1))) {
        duk_pop(context_);
        return result;
    }
    duk_size_t length = 0;
    // Strings are read as they are; other values are converted by the safe call, so even a
    // throwing `toString` cannot unwind out of here.
    const char* text = duk_is_string(context_, -1) ? duk_get_lstring(context_, -1, &length)
                                                   : duk_safe_to_lstring(context_, -1, &length);
    (result.ok ? result.value : result.error) = fromEngineText(text, length);
    duk_pop(context_);
    return result;
}

std::string ScriptContext::toEngineText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned cp = decode(s, utf8.size(), i);
        // UTF-8 may not carry surrogates, so any in the input become U+FFFD rather than pass into
        // the engine as halves.
        if (cp == kInvalid || isHighSurrogate(cp) || isLowSurrogate(cp)) cp = kReplacement;
        // U+1F600 becomes 0xF600 after the subtraction, giving a high half of 0xD83D and a low
        // half of 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            appendCodePoint(out, 0xD800 + (cp >> 10));
            appendCodePoint(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendCodePoint(out, cp);
        }
    }
    return out;
}

std::string ScriptContext::fromEngineText(const char* text, size_t length) {
    std::string out;
    if (text == nullptr) return out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        unsigned cp = decode(s, length, i);
        // A high half followed by a low half is joined back: 0xD83D and 0xDE00 give U+1F600.
        // Without a following low half, `i` stays put and the lone half becomes U+FFFD below.
        if (isHighSurrogate(cp) && i < length) {
            size_t next = i;
            const unsigned low = decode(s, length, next);
            if (isLowSurrogate(low)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            }
        }
        if (cp == kInvalid || isHighSurrogate(cp) || isLowSurrogate(cp)) cp = kReplacement;
        appendCodePoint(out, cp);
    }
    return out;
}

}  // namespace web
