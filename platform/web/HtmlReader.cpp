/*
 * Reads HTML into a flat list of element nodes, each naming its parent by index. Text is not kept
 * as nodes. A scan for '<' skips comments, doctypes and processing instructions, and passes start
 * and end tags to startTag and endTag. These keep a stack of open elements, and each element's
 * innerHTML is the source between its start tag and the place it closes. html, head and body are
 * made on demand, head-type tags go to head until body exists, and raw-text elements take
 * everything up to their end tag. Entities are decoded in attribute values and in title and
 * textarea text.
 */
#include "platform/web/HtmlReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Utf8.h"

namespace web {
namespace {

// Bytes are cast to unsigned char first, because tolower on a negative char other than EOF is
// undefined; non-ASCII bytes pass through unchanged.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool oneOf(const std::string& tag, std::initializer_list<const char*> tags) {
    return std::any_of(tags.begin(), tags.end(), [&](const char* t) { return tag == t; });
}

// These elements never go on the open stack, so they get no innerHTML and need no end tag.
bool isVoid(const std::string& tag) {
    return oneOf(tag, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                       "source", "track", "wbr"});
}

// Elements whose content is text up to their end tag, never markup.
bool isRawText(const std::string& tag) {
    return oneOf(tag, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"});
}

// These go to head only while no body exists; any other tag opens the body.
bool belongsInHead(const std::string& tag) {
    return oneOf(tag, {"title", "meta", "link", "script", "style", "base"});
}

// A character reference's code point as UTF-8; one that names no character reads as U+FFFD.
void appendUtf8(std::string& out, unsigned long cp) {
    // Example: &#0; and &#xD800; both give U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    out += core::Utf8::encode(static_cast<char32_t>(cp));
}

class Reader {
public:
    explicit Reader(const std::string& html) : html_(html) {}

    // A '<' not followed by a letter, '/', '!' or '?' is ordinary text, and the scan moves one
    // byte on. A comment with no "-->" swallows the rest of the input.
    std::vector<HtmlNode> run() {
        size_t pos = 0;
        while (pos < html_.size()) {
            const size_t lt = html_.find('<', pos);
            if (lt == std::string::npos) break;
            if (html_.compare(lt, 4, "<!--") == 0) {
                const size_t end = html_.find("-->", lt + 4);
                pos = end == std::string::npos ? html_.size() : end + 3;
            } else if (html_.compare(lt, 2, "<!") == 0 || html_.compare(lt, 2, "<?") == 0) {
                const size_t end = html_.find('>', lt);
                pos = end == std::string::npos ? html_.size() : end + 1;
            } else if (html_.compare(lt, 2, "</") == 0) {
                pos = endTag(lt);
            } else if (lt + 1 < html_.size() && std::isalpha(static_cast<unsigned char>(html_[lt + 1]))) {
                pos = startTag(lt);
            } else {
                pos = lt + 1;
            }
        }
        // Every result holds html, head and body. Example: empty input gives html at 0, head at 1
        // and body at 2. Elements still open are closed at the end of input, so their innerHTML
        // runs to there.
        ensureHtml(html_.size());
        ensureHead(html_.size());
        ensureBody(html_.size());
        while (!open_.empty()) close(html_.size());
        return std::move(nodes_);
    }

private:
    // The node's index and the offset where its content begins, from which close cuts innerHTML.
    struct Open {
        int index;
        size_t contentStart;
    };

    int add(const std::string& tag, int parent) {
        nodes_.push_back(HtmlNode{tag, {}, parent, {}});
        return static_cast<int>(nodes_.size()) - 1;
    }
    int current() const { return open_.empty() ? -1 : open_.back().index; }
    // innerHTML stays empty when an element closes where its content starts.
    void close(size_t end) {
        const Open top = open_.back();
        open_.pop_back();
        if (end > top.contentStart) nodes_[top.index].innerHTML = html_.substr(top.contentStart, end - top.contentStart);
    }

    // html opens at `at`, so its innerHTML starts wherever it was first needed.
    void ensureHtml(size_t at) {
        if (html_index_ >= 0) return;
        html_index_ = add("html", -1);
        open_.push_back({html_index_, at});
    }
    // head is added but not pushed, so a head made on demand holds no content; only an explicit
    // <head> tag opens it.
    int ensureHead(size_t at) {
        ensureHtml(at);
        if (head_ < 0) head_ = add("head", html_index_);
        return head_;
    }
    // Returns the body's index; calls after the first change nothing.
    int ensureBody(size_t at) {
        ensureHead(at);
        if (body_ < 0) {
            // Whatever is still open in the head ends where the body begins.
            while (current() != html_index_) close(at);
            body_ = add("body", html_index_);
            open_.push_back({body_, at});
        }
        return body_;
    }

    // Attribute names are lower-cased, and the first of a repeated name wins. Example: <a HREF=x
    // href=y> keeps href "x". Unquoted values run to whitespace or '>'. A quote that is never
    // closed takes the rest of the input.
    size_t startTag(size_t lt) {
        size_t i = lt + 1;
        while (i < html_.size() && !isSpace(html_[i]) && html_[i] != '>' && html_[i] != '/') ++i;
        const std::string tag = lower(html_.substr(lt + 1, i - lt - 1));
        std::vector<std::pair<std::string, std::string>> attributes;
        while (true) {
            while (i < html_.size() && (isSpace(html_[i]) || html_[i] == '/')) ++i;
            if (i >= html_.size() || html_[i] == '>') break;
            const size_t nameStart = i;
            while (i < html_.size() && !isSpace(html_[i]) && html_[i] != '=' && html_[i] != '>' &&
                   (html_[i] != '/' || i == nameStart)) {
                ++i;
            }
            const std::string name = lower(html_.substr(nameStart, i - nameStart));
            while (i < html_.size() && isSpace(html_[i])) ++i;
            std::string value;
            if (i < html_.size() && html_[i] == '=') {
                ++i;
                while (i < html_.size() && isSpace(html_[i])) ++i;
                if (i < html_.size() && (html_[i] == '"' || html_[i] == '\'')) {
                    const char quote = html_[i];
                    const size_t end = html_.find(quote, i + 1);
                    const size_t stop = end == std::string::npos ? html_.size() : end;
                    value = html_.substr(i + 1, stop - i - 1);
                    i = end == std::string::npos ? html_.size() : end + 1;
                } else {
                    const size_t valueStart = i;
                    while (i < html_.size() && !isSpace(html_[i]) && html_[i] != '>') ++i;
                    value = html_.substr(valueStart, i - valueStart);
                }
            }
            const bool known = std::any_of(attributes.begin(), attributes.end(),
                                           [&](const auto& attribute) { return attribute.first == name; });
            if (!name.empty() && !known) attributes.emplace_back(name, HtmlReader::decodeEntities(value));
        }
        // Content starts after the '>', or at the end of input when there is none.
        const size_t contentStart = i < html_.size() ? i + 1 : html_.size();

        int index;
        // html and body tags never make a second element; their attributes merge into the existing
        // one. A head tag is ignored once head or body exists.
        if (tag == "html") {
            ensureHtml(contentStart);
            mergeAttributes(html_index_, attributes);
            return contentStart;
        } else if (tag == "head") {
            ensureHtml(lt);
            if (head_ < 0 && body_ < 0) {
                head_ = add("head", html_index_);
                nodes_[head_].attributes = std::move(attributes);
                open_.push_back({head_, contentStart});
            }
            return contentStart;
        } else if (tag == "body") {
            ensureBody(contentStart);
            mergeAttributes(body_, attributes);
            return contentStart;
        }
        ensureHtml(lt);
        // Any other tag first closes an open explicit head. Directly under html, it goes to head
        // or body as belongsInHead decides.
        if (current() == head_ && !belongsInHead(tag)) close(lt);
        int parent = current();
        if (parent == html_index_) parent = belongsInHead(tag) && body_ < 0 ? ensureHead(lt) : ensureBody(lt);
        index = add(tag, parent);
        nodes_[index].attributes = std::move(attributes);

        // The end tag is searched case-insensitively by its "</tag" prefix. Example: in
        // <script>a</b></script>, "</b" is passed over and the text is "a</b>". The element is
        // never pushed, so its innerHTML is this text. Without an end tag, the text runs to the
        // end of input.
        if (isRawText(tag)) {
            size_t end = contentStart;
            const std::string closing = "</" + tag;
            while (true) {
                end = html_.find("</", end);
                if (end == std::string::npos) break;
                if (lower(html_.substr(end, closing.size())) == closing) break;
                end += 2;
            }
            const size_t stop = end == std::string::npos ? html_.size() : end;
            std::string text = html_.substr(contentStart, stop - contentStart);
            nodes_[index].innerHTML = tag == "title" || tag == "textarea" ? HtmlReader::decodeEntities(text) : text;
            if (end == std::string::npos) return html_.size();
            const size_t gt = html_.find('>', end);
            return gt == std::string::npos ? html_.size() : gt + 1;
        }
        // Other elements stay open until a matching end tag or the end of input.
        if (!isVoid(tag)) open_.push_back({index, contentStart});
        return contentStart;
    }

    // Closes the nearest open element of that name and every element opened after it, cutting each
    // innerHTML at this '<'. Example: with html, body, div and span open, "</div>" closes span and
    // div. The search stops at body or html, so a stray end tag closes nothing there. html and
    // body end tags are ignored, so those two run to the end of input.
    size_t endTag(size_t lt) {
        size_t i = lt + 2;
        while (i < html_.size() && !isSpace(html_[i]) && html_[i] != '>') ++i;
        const std::string tag = lower(html_.substr(lt + 2, i - lt - 2));
        const size_t gt = html_.find('>', lt);
        const size_t next = gt == std::string::npos ? html_.size() : gt + 1;
        if (tag == "html" || tag == "body") return next;
        for (size_t k = open_.size(); k-- > 0;) {
            const int index = open_[k].index;
            if (index == html_index_ || index == body_) break;
            if (nodes_[index].tag == tag) {
                while (open_.size() > k) close(lt);
                break;
            }
        }
        return next;
    }

    // Values already present are kept; only new names are added.
    void mergeAttributes(int index, std::vector<std::pair<std::string, std::string>>& attributes) {
        auto& target = nodes_[index].attributes;
        for (auto& attribute : attributes) {
            const bool known = std::any_of(target.begin(), target.end(),
                                           [&](const auto& existing) { return existing.first == attribute.first; });
            if (!known) target.push_back(std::move(attribute));
        }
    }

    const std::string& html_;
    std::vector<HtmlNode> nodes_;
    std::vector<Open> open_;
    int html_index_ = -1;
    int head_ = -1;
    int body_ = -1;
};

}  // namespace

std::vector<HtmlNode> HtmlReader::read(const std::string& html) { return Reader(html).run(); }

// Decodes only the six named entities and numeric references; anything else is copied as written.
// Example: "&#x41;" gives "A", while "&copy;" and a lone "&amp" with no ';' stay as they are.
std::string HtmlReader::decodeEntities(const std::string& text) {
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"},
    };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semicolon = text.find(';', i);
        // A ';' more than ten bytes on is not treated as ending a reference, so the '&' is kept
        // literally.
        if (semicolon == std::string::npos || semicolon - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string name = text.substr(i + 1, semicolon - i - 1);
        bool done = false;
        // The length cap bounds the digits, so strtoul never overflows. Numbers that are too large
        // still fall to U+FFFD, e.g. "&#99999999;".
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
                return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
            if (valid) {
                appendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
                done = true;
            }
        } else {
            for (const auto& [entity, replacement] : named) {
                if (name == entity) {
                    out += replacement;
                    done = true;
                    break;
                }
            }
        }
        if (done) {
            i = semicolon + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace web
