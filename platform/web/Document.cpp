/*
 * Gives each frame's document a script global that runs a JavaScript DOM shim, and links that shim
 * to native code through a table of hook functions. Document::create builds the object, and
 * install stores a raw pointer to it in the heap stash. install then evaluates the shim and calls
 * it with the global object, the hooks and the stash; each hook finds its Document again through
 * that pointer. Parsing walks HtmlReader's nodes in order: it inserts each one through the stashed
 * insertParsed, runs inline scripts, pauses at external scripts until their fetch completes, and
 * starts iframe loads, then finishParsing fires DOMContentLoaded. Timers, iframe loads and script
 * navigations go through the page's policy and the main run loop, and detach tears all of them
 * down.
 */
#include "platform/web/Document.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <duktape.h>

#include "platform/core/Value.h"
#include "platform/web/Frame.h"
#include "platform/web/Page.h"
#include "platform/web/URL.h"

namespace web {
namespace {

// The DOM the pages see, written in script. `native` holds the hooks below; what the engine calls
// (parser insertion, timers, events) goes into the private stash.
constexpr const char* kShim = R"JS((function (global, native, stash) {
var nextKey = 0;

function dispatch(target, event) {
    if (!event.target) event.target = target;
    event.currentTarget = target;
    var handlers = (target.__listeners[event.type] || []).slice();
    if (typeof target['on' + event.type] === 'function') handlers.push(target['on' + event.type]);
    for (var i = 0; i < handlers.length; i++) {
        try { handlers[i].call(target, event); } catch (e) { native.reportError(String(e)); }
    }
    return !event.defaultPrevented;
}
function makeEvent(type) {
    return { type: String(type), target: null, currentTarget: null, defaultPrevented: false,
             preventDefault: function () { this.defaultPrevented = true; }, stopPropagation: function () {} };
}
var eventTarget = {
    addEventListener: function (type, listener) {
        if (typeof listener !== 'function') return;
        var list = this.__listeners[type] || (this.__listeners[type] = []);
        if (list.indexOf(listener) < 0) list.push(listener);
    },
    removeEventListener: function (type, listener) {
        var list = this.__listeners[type];
        if (list && list.indexOf(listener) >= 0) list.splice(list.indexOf(listener), 1);
    },
    dispatchEvent: function (event) { return dispatch(this, event); }
};
function makeEventTarget(object) {
    Object.defineProperty(object, '__listeners', { value: {}, writable: true });
    for (var name in eventTarget) object[name] = eventTarget[name];
}

function isConnected(node) {
    while (node) { if (node === document) return true; node = node.parentNode; }
    return false;
}
function framesIn(node, list) {
    if (node.tagName === 'IFRAME') list.push(node);
    for (var i = 0; i < (node.childNodes || []).length; i++) framesIn(node.childNodes[i], list);
    return list;
}
function contains(ancestor, node) {
    for (; node; node = node.parentNode) if (node === ancestor) return true;
    return false;
}
function elementsIn(node, test, list) {
    for (var i = 0; i < node.childNodes.length; i++) {
        var child = node.childNodes[i];
        if (child.nodeType !== 1) continue;
        if (test(child)) list.push(child);
        elementsIn(child, test, list);
    }
    return list;
}
function textOf(html) {
    return String(html).replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');
}

var nodeMethods = {
    appendChild: function (child) { return this.insertBefore(child, null); },
    insertBefore: function (child, reference) {
        if (!child || typeof child !== 'object' || !child.nodeType) throw new TypeError('not a node');
        if (child.nodeType === 1 && contains(child, this)) throw new Error('HierarchyRequestError');
        if (child.parentNode) child.parentNode.removeChild(child);
        var index = reference ? this.childNodes.indexOf(reference) : -1;
        if (reference && index < 0) throw new Error('NotFoundError');
        if (index < 0) this.childNodes.push(child); else this.childNodes.splice(index, 0, child);
        child.parentNode = this;
        if (isConnected(this)) {
            var frames = framesIn(child, []);
            for (var i = 0; i < frames.length; i++) {
                var source = frames[i].getAttribute('src');
                if (source !== null) native.frameNavigate(frames[i].__key, source);
            }
        }
        return child;
    },
    removeChild: function (child) {
        var index = this.childNodes.indexOf(child);
        if (index < 0) throw new Error('NotFoundError');
        var connected = isConnected(this);
        this.childNodes.splice(index, 1);
        child.parentNode = null;
        if (connected) {
            var frames = framesIn(child, []);
            for (var i = 0; i < frames.length; i++) native.frameRemoved(frames[i].__key);
        }
        return child;
    },
    getElementsByTagName: function (tag) {
        tag = String(tag).toUpperCase();
        return elementsIn(this, function (e) { return tag === '*' || e.tagName === tag; }, []);
    }
};

function Element(tagName) {
    this.tagName = this.nodeName = String(tagName).toUpperCase();
    this.nodeType = 1;
    this.parentNode = null;
    this.childNodes = [];
    this.style = {};
    this.innerHTML = '';
    this.ownerDocument = document;
    Object.defineProperty(this, '__key', { value: ++nextKey });
    Object.defineProperty(this, '__attributes', { value: {} });
    Object.defineProperty(this, '__listeners', { value: {}, writable: true });
}
for (var method in nodeMethods) Element.prototype[method] = nodeMethods[method];
for (var method2 in eventTarget) Element.prototype[method2] = eventTarget[method2];
Element.prototype.setAttribute = function (name, value) {
    name = String(name).toLowerCase();
    value = String(value);
    this.__attributes[name] = value;
    if (name === 'src' && this.tagName === 'IFRAME' && isConnected(this)) native.frameNavigate(this.__key, value);
};
Element.prototype.getAttribute = function (name) {
    name = String(name).toLowerCase();
    return Object.prototype.hasOwnProperty.call(this.__attributes, name) ? this.__attributes[name] : null;
};
Element.prototype.hasAttribute = function (name) { return this.getAttribute(name) !== null; };
Element.prototype.removeAttribute = function (name) { delete this.__attributes[String(name).toLowerCase()]; };
Element.prototype.remove = function () { if (this.parentNode) this.parentNode.removeChild(this); };
Element.prototype.click = function () { this.dispatchEvent(makeEvent('click')); };
function reflect(property, attribute, isAddress) {
    Object.defineProperty(Element.prototype, property, {
        get: function () {
            var value = this.getAttribute(attribute);
            if (value === null) return '';
            return isAddress ? native.resolve(value) : value;
        },
        set: function (value) { this.setAttribute(attribute, value); },
        configurable: true
    });
}
reflect('id', 'id'); reflect('className', 'class'); reflect('name', 'name'); reflect('type', 'type');
reflect('src', 'src', true); reflect('href', 'href', true);
Object.defineProperty(Element.prototype, 'children', {
    get: function () { return this.childNodes.filter(function (n) { return n.nodeType === 1; }); }
});
Object.defineProperty(Element.prototype, 'firstChild', { get: function () { return this.childNodes[0] || null; } });
Object.defineProperty(Element.prototype, 'lastChild', {
    get: function () { return this.childNodes[this.childNodes.length - 1] || null; }
});
Object.defineProperty(Element.prototype, 'textContent', {
    get: function () {
        return /^(SCRIPT|STYLE|TITLE|TEXTAREA)$/.test(this.tagName) ? this.innerHTML : textOf(this.innerHTML);
    },
    set: function (text) {
        text = String(text);
        this.innerHTML = /^(SCRIPT|STYLE|TITLE|TEXTAREA)$/.test(this.tagName) ? text
            : text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }
});
Object.defineProperty(Element.prototype, 'innerText', Object.getOwnPropertyDescriptor(Element.prototype, 'textContent'));

var document = { nodeType: 9, nodeName: '#document', parentNode: null, childNodes: [],
                 documentElement: null, head: null, body: null, readyState: 'loading' };
makeEventTarget(document);
for (var method3 in nodeMethods) document[method3] = nodeMethods[method3];
document.createElement = function (tag) { return new Element(tag); };
document.createTextNode = function (text) {
    return { nodeType: 3, nodeName: '#text', parentNode: null, childNodes: [], data: String(text), textContent: String(text) };
};
document.getElementById = function (id) {
    id = String(id);
    return elementsIn(document, function (e) { return e.getAttribute('id') === id; }, [])[0] || null;
};
Object.defineProperty(document, 'title', {
    get: function () {
        var title = document.getElementsByTagName('title')[0];
        return title ? title.innerHTML.replace(/[\t\n\f\r ]+/g, ' ').replace(/^ | $/g, '') : '';
    },
    set: function (text) {
        var title = document.getElementsByTagName('title')[0];
        if (!title && document.head) title = document.head.appendChild(new Element('title'));
        if (title) title.innerHTML = String(text);
    }
});
Object.defineProperty(document, 'cookie', {
    get: function () { return native.cookie(); },
    set: function (text) { native.setCookie(String(text)); }
});
Object.defineProperty(document, 'URL', { get: function () { return native.url(); } });

function addressParts() {
    var m = /^([^:\/?#]+:)?(\/\/([^\/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?$/.exec(native.url()) || [];
    var host = (m[3] || '').replace(/^.*@/, '');
    var port = /:(\d*)$/.exec(host);
    return { protocol: m[1] || '', host: host, hostname: port ? host.slice(0, port.index) : host,
             port: port ? port[1] : '', pathname: m[4] || '', search: m[5] && m[5].length > 1 ? m[5] : '',
             hash: m[6] && m[6].length > 1 ? m[6] : '' };
}
var location = {
    assign: function (address) { native.navigate(String(address), false); },
    replace: function (address) { native.navigate(String(address), true); },
    reload: function () { native.reload(); },
    toString: function () { return native.url(); }
};
Object.defineProperty(location, 'href', {
    get: function () { return native.url(); },
    set: function (address) { native.navigate(String(address), false); }, enumerable: true
});
['protocol', 'host', 'hostname', 'port', 'pathname', 'search'].forEach(function (part) {
    Object.defineProperty(location, part, { get: function () { return addressParts()[part]; }, enumerable: true });
});
Object.defineProperty(location, 'origin', {
    get: function () { var p = addressParts(); return p.protocol + '//' + p.host; }, enumerable: true
});
Object.defineProperty(location, 'hash', {
    get: function () { return addressParts().hash; },
    set: function (hash) { native.navigate('#' + String(hash).replace(/^#/, ''), false); }, enumerable: true
});
var locationProperty = {
    get: function () { return location; },
    set: function (address) { native.navigate(String(address), false); }
};
Object.defineProperty(document, 'location', locationProperty);

var history = {
    back: function () { native.historyGo(-1); },
    forward: function () { native.historyGo(1); },
    go: function (delta) { native.historyGo(Number(delta) || 0); }
};
Object.defineProperty(history, 'length', { get: function () { return native.historyLength(); } });
var navigator = {};
Object.defineProperty(navigator, 'userAgent', { get: function () { return native.userAgent(); } });

var timers = {};
function setTimeout(callback, delay) {
    var id = native.setTimer(Number(delay) || 0);
    timers[id] = { callback: callback, args: Array.prototype.slice.call(arguments, 2) };
    return id;
}
function clearTimeout(id) {
    if (!Object.prototype.hasOwnProperty.call(timers, id)) return;
    delete timers[id];
    native.clearTimer(Number(id));
}
var noop = function () {};

global.window = global.self = global.top = global.parent = global;
global.document = document;
Object.defineProperty(global, 'location', locationProperty);
global.history = history;
global.navigator = navigator;
global.setTimeout = setTimeout;
global.clearTimeout = clearTimeout;
global.console = { log: noop, info: noop, warn: noop, error: noop, debug: noop };
makeEventTarget(global);

var parsed = [];
stash.insertParsed = function (json) {
    var node = JSON.parse(json);
    var parent = node.parent < 0 ? document : parsed[node.parent];
    var element = null;
    if (node.tag === 'html' && parent === document) element = document.documentElement;
    if (node.tag === 'head' && parent === document.documentElement) element = document.head;
    if (node.tag === 'body' && parent === document.documentElement) element = document.body;
    if (!element) {
        element = new Element(node.tag);
        element.innerHTML = node.html;
        parent.childNodes.push(element);
        element.parentNode = parent;
    }
    for (var i = 0; i < node.attributes.length; i++) element.__attributes[node.attributes[i][0]] = node.attributes[i][1];
    parsed.push(element);
    return element.__key;
};
stash.fireTimer = function (id) {
    if (!Object.prototype.hasOwnProperty.call(timers, id)) return;
    var timer = timers[id];
    delete timers[id];
    if (typeof timer.callback === 'function') timer.callback.apply(global, timer.args);
    else (0, eval)(String(timer.callback));
};
stash.finishParsing = function () {
    document.readyState = 'interactive';
    dispatch(document, makeEvent('DOMContentLoaded'));
};
stash.fireLoad = function () {
    document.readyState = 'complete';
    dispatch(global, makeEvent('load'));
};

document.documentElement = new Element('html');
document.childNodes.push(document.documentElement);
document.documentElement.parentNode = document;
document.head = document.documentElement.appendChild(new Element('head'));
document.body = document.documentElement.appendChild(new Element('body'));
}))JS";

// Reads the pointer that install stored under "document" and pops both the stash and the value, so
// the engine stack is left as it was. The result is raw; callers take a shared_ptr through
// shared_from_this, which works because create is the only way to build a Document.
Document* documentOf(duk_context* context) {
    duk_push_heap_stash(context);
    duk_get_prop_string(context, -1, "document");
    auto* document = static_cast<Document*>(duk_get_pointer(context, -1));
    duk_pop_2(context);
    return document;
}

// Arguments come as texts and numbers from the shim; a missing one reads as empty.
std::string textArgument(duk_context* context, duk_idx_t index) {
    // A missing or non-string argument gives a null pointer, and the length is then forced to 0,
    // so native code gets an empty string. Text passes through ScriptContext::fromEngineText
    // before native code sees it.
    duk_size_t length = 0;
    const char* text = duk_get_lstring(context, index, &length);
    return ScriptContext::fromEngineText(text, text ? length : 0);
}

// The reverse of textArgument: UTF-8 goes through toEngineText and is pushed with an explicit
// length, so embedded NUL bytes are not cut off.
void pushText(duk_context* context, const std::string& utf8) {
    const std::string text = ScriptContext::toEngineText(utf8);
    duk_push_lstring(context, text.data(), text.size());
}

// Each hook keeps its document alive for the call; nothing in them throws into the engine, so the
// engine's non-local error exits never cross native frames that own resources.
duk_ret_t hookNavigate(duk_context* c) {
    // location.assign passes false as the second argument and location.replace passes true. The
    // local shared_ptr keeps the document alive if the navigation replaces it in its frame during
    // the call.
    auto document = documentOf(c)->shared_from_this();
    document->scriptNavigate(textArgument(c, 0), duk_get_boolean(c, 1) != 0);
    return 0;
}
// Called by location.reload().
duk_ret_t hookReload(duk_context* c) {
    documentOf(c)->shared_from_this()->scriptReload();
    return 0;
}
// The shim passes Number(delta) || 0, so a non-numeric delta arrives as 0; back and forward pass
// -1 and 1.
duk_ret_t hookHistoryGo(duk_context* c) {
    documentOf(c)->shared_from_this()->scriptHistoryGo(static_cast<int>(duk_get_number(c, 0)));
    return 0;
}
// Serves history.length.
duk_ret_t hookHistoryLength(duk_context* c) {
    const int length = documentOf(c)->shared_from_this()->scriptHistoryLength();
    duk_push_int(c, length);
    return 1;
}
// The first argument is the iframe element's __key and the second is its raw src value;
// frameNavigate resolves that value natively.
duk_ret_t hookFrameNavigate(duk_context* c) {
    auto document = documentOf(c)->shared_from_this();
    document->frameNavigate(static_cast<int>(duk_get_number(c, 0)), textArgument(c, 1));
    return 0;
}
// The shim calls this for each iframe inside a subtree that is removed while connected to the
// document.
duk_ret_t hookFrameRemoved(duk_context* c) {
    documentOf(c)->shared_from_this()->frameRemoved(static_cast<int>(duk_get_number(c, 0)));
    return 0;
}
duk_ret_t hookSetTimer(duk_context* c) {
    const int id = documentOf(c)->shared_from_this()->setTimer(duk_get_number(c, 0));
    duk_push_int(c, id);
    return 1;
}
duk_ret_t hookClearTimer(duk_context* c) {
    documentOf(c)->shared_from_this()->clearTimer(static_cast<int>(duk_get_number(c, 0)));
    return 0;
}
// Serves document.URL, location.href and every location part, since the shim's addressParts splits
// this string.
duk_ret_t hookURL(duk_context* c) {
    pushText(c, documentOf(c)->url());
    return 1;
}
// Used by the reflected src and href getters, so element.src returns an absolute address.
duk_ret_t hookResolve(duk_context* c) {
    pushText(c, documentOf(c)->resolve(textArgument(c, 0)));
    return 1;
}
// Serves the document.cookie getter; the setter goes through hookSetCookie below.
duk_ret_t hookCookie(duk_context* c) {
    pushText(c, documentOf(c)->shared_from_this()->cookies());
    return 1;
}
duk_ret_t hookSetCookie(duk_context* c) {
    documentOf(c)->shared_from_this()->setCookie(textArgument(c, 0));
    return 0;
}
duk_ret_t hookUserAgent(duk_context* c) {
    pushText(c, documentOf(c)->shared_from_this()->userAgent());
    return 1;
}
// The shim reports exceptions thrown by event handlers here, so one failing listener does not stop
// the others.
duk_ret_t hookReportError(duk_context* c) {
    documentOf(c)->shared_from_this()->reportError(textArgument(c, 0));
    return 0;
}

// Only the first "type" attribute decides, compared in lower case. For example,
// type="Text/JavaScript" becomes "text/javascript" and counts as script, while "module" does not.
bool isScript(const HtmlNode& node) {
    for (const auto& [name, value] : node.attributes) {
        if (name != "type") continue;
        std::string type;
        for (char ch : value) type += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return type.empty() || type == "text/javascript" || type == "application/javascript" ||
               type == "application/x-javascript" || type == "text/ecmascript";
    }
    // A script element with no type attribute is treated as JavaScript.
    return true;
}

// Exact, case-sensitive match on the first attribute with this name. The pointer refers into the
// node, so it is valid only while that node in nodes_ is unchanged.
const std::string* attribute(const HtmlNode& node, const char* name) {
    for (const auto& attribute : node.attributes) {
        if (attribute.first == name) return &attribute.second;
    }
    return nullptr;
}

// An address that fails to parse gives an empty scheme, so it matches none of the scheme checks
// below.
std::string schemeOf(const std::string& url) {
    const auto parsed = URL::parse(url);
    return parsed ? parsed->scheme : std::string();
}

// Nested guard for the time native code called from script runs.
struct NativeCall {
    // Raises nativeDepth_ for its lifetime, which makes inNativeCall true. Nested guards add up,
    // and the destructor undoes the count on early returns too.
    explicit NativeCall(int& depth) : depth_(depth) { ++depth_; }
    ~NativeCall() { --depth_; }
    int& depth_;
};

}  // namespace

// install runs only once the object is owned by the shared_ptr, so any hook called later can use
// shared_from_this.
std::shared_ptr<Document> Document::create(std::weak_ptr<Frame> frame, std::string url) {
    std::shared_ptr<Document> document(new Document(std::move(frame), std::move(url)));
    document->install();
    return document;
}

Document::Document(std::weak_ptr<Frame> frame, std::string url) : frame_(std::move(frame)), url_(std::move(url)) {}

// Cancels delayed calls that are still pending and any script fetch in flight, so none of them
// reports into a document that is gone.
Document::~Document() {
    for (auto& [id, timer] : timers_) timer.cancel();
    if (cancelScriptFetch_) cancelScriptFetch_();
}

// The stash entry is a bare pointer with no reference count; it lives as long as the context,
// which this Document owns.
void Document::install() {
    duk_context* c = context_.raw();
    duk_push_heap_stash(c);
    duk_push_pointer(c, this);
    duk_put_prop_string(c, -2, "document");
    duk_pop(c);

    // The shim source is a parenthesised function expression, so evaluating it leaves that
    // function on the stack, ready to be called below.
    duk_push_string(c, kShim);
    if (duk_peval(c) != 0) std::abort();  // the shim is ours: failing to compile is a build fault
    duk_push_global_object(c);
    // Each count is the fixed number of arguments Duktape hands the C function, with missing ones
    // arriving as undefined. The null entry ends the list.
    static const duk_function_list_entry hooks[] = {
        {"navigate", hookNavigate, 2},        {"reload", hookReload, 0},
        {"historyGo", hookHistoryGo, 1},      {"historyLength", hookHistoryLength, 0},
        {"frameNavigate", hookFrameNavigate, 2}, {"frameRemoved", hookFrameRemoved, 1},
        {"setTimer", hookSetTimer, 1},        {"clearTimer", hookClearTimer, 1},
        {"url", hookURL, 0},                  {"resolve", hookResolve, 1},
        {"cookie", hookCookie, 0},            {"setCookie", hookSetCookie, 1},
        {"userAgent", hookUserAgent, 0},      {"reportError", hookReportError, 1},
        {nullptr, nullptr, 0},
    };
    // This object becomes `native` inside the shim.
    duk_push_object(c);
    duk_put_function_list(c, -1, hooks);
    duk_push_heap_stash(c);
    // The stack now holds the function, global, native and stash, so three arguments are passed;
    // the shim's return value is popped.
    if (duk_pcall(c, 3) != 0) std::abort();
    duk_pop(c);
}

// The local reference keeps the document and its context alive if the script navigates the frame
// away while it runs.
ScriptContext::Result Document::evaluate(const std::string& source) {
    auto keep = shared_from_this();
    return context_.evaluate(source);
}

// Replaces the node list and restarts from the first node. parsing_ is the flag that stopParsing
// clears.
void Document::parse(const std::string& html) {
    nodes_ = HtmlReader::read(html);
    nextNode_ = 0;
    parsing_ = true;
    continueParsing();
}

// Runs from parse and again from each finished script fetch, resuming at nextNode_.
void Document::continueParsing() {
    auto keep = shared_from_this();
    // parsing_ is tested before every node, so a script that stops parsing (a navigation that
    // detaches this document, for example) ends the walk.
    while (parsing_ && nextNode_ < nodes_.size()) {
        // The index advances before the node is handled, so after an external script's fetch
        // completes, parsing resumes at the following node.
        const HtmlNode& node = nodes_[nextNode_++];
        // parent is the index of an earlier node, or negative for the document; the shim's parsed
        // array is filled in the same order, so the indexes match. Attributes go as [name, value]
        // pairs, and the replace handler keeps malformed text from failing the dump.
        core::Value description = {{"tag", node.tag}, {"parent", node.parent}, {"html", node.innerHTML}};
        description["attributes"] = core::Value::array();
        for (const auto& [name, value] : node.attributes) description["attributes"].push_back({name, value});
        // insertParsed returns the element's __key, which the iframe branch below needs.
        const auto inserted = context_.callStashed(
            "insertParsed", {description.dump(-1, ' ', false, core::Value::error_handler_t::replace)});
        // For an external script with an allowed address, parsing pauses here and the fetch
        // callback resumes it. Otherwise the error is reported, the element's inline text is not
        // run, and parsing moves on.
        if (node.tag == "script" && isScript(node)) {
            if (const std::string* source = attribute(node, "src")) {
                const std::string url = resolve(*source);
                if (!url.empty() && allowsScheme(url)) {
                    fetchScript(url, 0);
                    return;
                }
                reportError("script not loaded: " + *source);
            } else {
                // Inline scripts run at once, named after the document's address.
                runScript(node.innerHTML, url_);
            }
        } else if (node.tag == "iframe") {
            const std::string* source = attribute(node, "src");
            if (source && inserted.ok) frameNavigate(core::intFromText(inserted.value), *source);
        }
    }
    // Not reached when parsing paused for a fetch. If a script stopped parsing, DOMContentLoaded
    // is not fired.
    if (parsing_) finishParsing();
}

// Both flags are set before the event runs, so parsed() is already true for handlers and for the
// frame's load check.
void Document::finishParsing() {
    parsing_ = false;
    parsed_ = true;
    auto keep = shared_from_this();
    const auto result = context_.callStashed("finishParsing", {});
    if (!result.ok) reportError(result.error);
    if (auto frame = frame_.lock()) frame->checkLoadComplete();
}

// Bumping scriptFetch_ makes any fetch callback still queued stale, even one whose cancel came too
// late. std::exchange clears the member before calling cancel, so the cancel cannot run twice.
void Document::stopParsing() {
    parsing_ = false;
    ++scriptFetch_;
    if (auto cancel = std::exchange(cancelScriptFetch_, nullptr)) cancel();
}

// Script failures are reported to the client, not thrown, so parsing continues after a broken
// script.
void Document::runScript(const std::string& source, const std::string& name) {
    const auto result = context_.runProgram(source, name);
    if (!result.ok) reportError(result.error);
}

// Needs a frame, a page and a client. The request carries the target, the main frame's document
// address and this document's address.
void Document::fetchScript(const std::string& url, int redirects) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    auto client = page ? page->client() : nullptr;
    if (!client) return;
    const URLRequest request{url, page->mainFrame()->document()->url(), url_};
    // Each fetch gets a new number. The callback acts only if that number is still current and
    // parsing is still on, so stopParsing or a later fetch silences it.
    const std::uint64_t fetch = ++scriptFetch_;
    std::weak_ptr<Document> weak = weak_from_this();
    // The callback captures a weak pointer, so a pending fetch does not keep the document alive.
    // The response is handled on the main run loop, where script runs.
    cancelScriptFetch_ = client->pageLoadResource(request, [weak, fetch, url, redirects](Response response) {
        core::RunLoop::main().post([weak, fetch, url, redirects, response = std::move(response)] {
            auto self = weak.lock();
            if (!self || fetch != self->scriptFetch_ || !self->parsing_) return;
            // This fetch has finished, so its cancel function is dropped; following a redirect
            // installs a new one.
            self->cancelScriptFetch_ = nullptr;
            // A 3xx with a Location is resolved against the current address and followed while
            // redirects is below 20, so at most 20 redirects are followed; the next one is
            // reported as a failure.
            if (!response.error && response.statusCode >= 300 && response.statusCode < 400 &&
                !response.redirectLocation.empty()) {
                const std::string next = URL::resolve(url, response.redirectLocation);
                if (redirects < 20 && !next.empty() && self->allowsScheme(next)) {
                    self->fetchScript(next, redirects + 1);
                    return;
                }
                self->reportError("script not loaded: " + url);
            } else if (response.error || response.statusCode < 200 || response.statusCode >= 300) {
                self->reportError("script not loaded: " + url);
            } else {
                self->runScript(response.body, url);
            }
            // Reached after success or a reported failure; a redirect that is followed returned
            // above and resumes from its own fetch.
            self->continueParsing();
        });
    });
}

// loadFired_ is set first, so iframes that load handlers start are not added to pendingFrames_.
void Document::fireLoad() {
    loadFired_ = true;
    auto keep = shared_from_this();
    const auto result = context_.callStashed("fireLoad", {});
    if (!result.ok) reportError(result.error);
}

// erase returns 0 for keys that never counted or already ended, so duplicate or late reports do
// not trigger another check.
void Document::frameLoadEnded(int key) {
    if (pendingFrames_.erase(key) == 0) return;
    if (auto frame = frame_.lock()) frame->checkLoadComplete();
}

// detached_ is set first, so hooks reached during teardown and timers already queued return early.
// Pending frames are cleared only after the frames are stopped.
void Document::detach(bool reportCancelled) {
    detached_ = true;
    stopParsing();
    for (auto& [id, timer] : timers_) timer.cancel();
    timers_.clear();
    stopFrames(reportCancelled);
    frames_.clear();
    pendingFrames_.clear();
}

// Asks each child frame whether it is loading.
bool Document::hasLoadingFrames() const {
    return std::any_of(frames_.begin(), frames_.end(), [](const auto& entry) { return entry.second->isLoading(); });
}

// Iterates over a copy, so the loop stays valid, and every frame stays alive, if stopping one
// changes frames_.
void Document::stopFrames(bool reportCancelled) {
    const auto frames = frames_;
    for (const auto& [key, frame] : frames) frame->stop(reportCancelled);
}

// Only the frame's current document may navigate; a document already replaced in its frame does
// nothing.
void Document::scriptNavigate(const std::string& target, bool replace) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (!page || detached_ || frame->document().get() != this) return;
    const std::string url = resolve(target);
    const std::string scheme = schemeOf(url);
    // Addresses that do not resolve, and javascript: addresses, are ignored.
    if (url.empty() || scheme == "javascript") return;
    // For the main frame, the target itself stands in the main-frame slot of the request.
    const std::string main = frame->isMain() ? url : page->mainFrame()->document()->url();
    const URLRequest request{url, main, url_};
    const auto here = URL::parse(url_);
    const auto there = URL::parse(url);
    const bool sameDocument = here && there && there->fragment && here->withoutFragment() == there->withoutFragment();
    {
        // The policy question runs inside a native-call guard; the page can run code from there,
        // so detached_ is checked again afterwards.
        NativeCall call(nativeDepth_);
        if (!page->decidePolicy(request, NavigationType::Other)) return;
    }
    if (detached_) return;
    if (sameDocument) {
        url_ = url;
        if (frame->isMain()) page->didNavigateWithinDocument(url);
        return;
    }
    // The last flag allows the load only when a file: document moves to a file: address.
    // about:blank gets empty markup directly.
    Navigation navigation{request, NavigationType::Other, std::nullopt, -1, replace, scheme == "file" && schemeOf(url_) == "file"};
    if (url == "about:blank") navigation.html = "";
    frame->navigate(std::move(navigation));
}

// The main frame reloads through the page. A child frame navigates again to its own address with
// replace set, so no history entry is added.
void Document::scriptReload() {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (!page || detached_) return;
    NativeCall call(nativeDepth_);
    if (frame->isMain()) {
        page->reload();
    } else {
        scriptNavigate(url_, true);
    }
}

// History moves belong to the page, so any frame's script moves the shared history.
void Document::scriptHistoryGo(int delta) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (!page || detached_) return;
    NativeCall call(nativeDepth_);
    page->historyGo(delta);
}

// Never below 1, even with no page or an empty history.
int Document::scriptHistoryLength() {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    return page ? std::max(page->historyLength(), 1) : 1;
}

// key is the iframe element's __key. The source is resolved against this document, and
// unresolvable values are dropped.
void Document::frameNavigate(int key, const std::string& source) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (!page || detached_) return;
    const std::string url = resolve(source);
    if (url.empty()) return;
    const URLRequest request{url, page->mainFrame()->document()->url(), url_};
    {
        // As in scriptNavigate, the policy runs inside the guard and detached_ is checked again
        // after it.
        NativeCall call(nativeDepth_);
        if (!page->decidePolicy(request, NavigationType::Other)) return;
    }
    if (detached_) return;
    const std::string scheme = schemeOf(url);
    // Other schemes (app links, bridge calls the policy let through) load nothing in a frame.
    const bool file = scheme == "file" && schemeOf(url_) == "file";
    // A target the policy accepted but whose scheme falls outside this list loads nothing.
    if (scheme != "http" && scheme != "https" && scheme != "about" && !file) return;
    // One child Frame per key, created on first use and reused when the element's src changes
    // later.
    auto& child = frames_[key];
    if (!child) child = std::make_shared<Frame>(page, weak_from_this(), key);
    Navigation navigation{request, NavigationType::Other, std::nullopt, -1, false, file};
    if (scheme == "about") navigation.html = "";
    // Only frames started before this document's load event hold that event back.
    if (!loadFired_) pendingFrames_.insert(key);
    child->navigate(std::move(navigation));
}

// The entry is erased first and the child is kept alive through a local copy while it stops.
// Stopping reports a cancellation, then frameLoadEnded drops the key from the pending set and
// rechecks the load.
void Document::frameRemoved(int key) {
    const auto found = frames_.find(key);
    if (found == frames_.end()) return;
    const auto child = found->second;
    frames_.erase(found);
    child->stop(true);
    frameLoadEnded(key);
}

// Ids keep rising even after detach, so the shim still gets a unique id, but nothing is scheduled
// for it. The delay is in milliseconds: 250 becomes 0.25 seconds, and zero or negative becomes 0.
int Document::setTimer(double delayMilliseconds) {
    const int id = ++nextTimer_;
    if (detached_) return id;
    const double seconds = delayMilliseconds > 0 ? delayMilliseconds / 1000.0 : 0.0;
    std::weak_ptr<Document> weak = weak_from_this();
    // The delayed call holds only a weak pointer, so a pending timer does not keep the document
    // alive.
    timers_[id] = core::RunLoop::main().postDelayed(seconds, [weak, id] {
        if (auto self = weak.lock()) self->fireTimer(id);
    });
    return id;
}

// Unknown or already-fired ids are ignored.
void Document::clearTimer(int id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    found->second.cancel();
    timers_.erase(found);
}

// The id is removed before the callback runs, so a cleared timer or a second firing does nothing.
// The shim gets the id as decimal text and drops its own entry before calling.
void Document::fireTimer(int id) {
    if (timers_.erase(id) == 0 || detached_) return;
    auto keep = shared_from_this();
    const auto result = context_.callStashed("fireTimer", {std::to_string(id)});
    if (!result.ok) reportError(result.error);
}

// Resolves against the current url_, which a same-document navigation updates.
std::string Document::resolve(const std::string& reference) const { return URL::resolve(url_, reference); }

// Empty when there is no client; otherwise the client's cookies for this document's address.
std::string Document::cookies() {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    auto client = page ? page->client() : nullptr;
    return client ? client->pageCookies(url_) : std::string();
}

// The client decides what the cookie text means; with no client the write is dropped.
void Document::setCookie(const std::string& text) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (auto client = page ? page->client() : nullptr) client->pageSetCookie(url_, text);
}

// Serves navigator.userAgent; empty without a client.
std::string Document::userAgent() {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    auto client = page ? page->client() : nullptr;
    return client ? client->pageUserAgent() : std::string();
}

// Errors are passed to the client and go nowhere when the frame or page is gone.
void Document::reportError(const std::string& message) {
    auto frame = frame_.lock();
    auto page = frame ? frame->page() : nullptr;
    if (auto client = page ? page->client() : nullptr) client->pageDidReportScriptError(message);
}

bool Document::allowsScheme(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || (scheme == "file" && schemeOf(url_) == "file");
}

}  // namespace web
