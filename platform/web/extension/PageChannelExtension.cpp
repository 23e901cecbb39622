// The module the web engine loads into each of its web processes: it gives every document, before
// the document's own scripts run, the function that sends a request to native code (see
// platform/web/PageChannel.h). The sender is what the engine says of the frame when the document
// was made; page script cannot change it, nor read or replace anything the function uses.
#include <webkit/webkit-web-process-extension.h>

#include <cstdint>
#include <string>

#include "platform/web/PageChannel.h"

namespace {

struct Module {
    WebKitScriptWorld* world = nullptr;  // where the prompt is made: no page script reaches it
    std::string secret;
    std::uint64_t documents = 0;
};

Module& module() {
    static Module shared;
    return shared;
}

// Keys of what the module keeps on the engine's objects: a frame's current document number, a
// page's top-level document address.
constexpr const char* kDocumentKey = "vorndal-document";
constexpr const char* kMainDocumentKey = "vorndal-main-document";

// What one document's function knows about its sender.
struct Sender {
    GWeakRef page;
    GWeakRef frame;
    std::uint64_t document = 0;
    std::string url;
    bool mainFrame = false;

    static void destroy(gpointer data) {
        auto* sender = static_cast<Sender*>(data);
        g_weak_ref_clear(&sender->page);
        g_weak_ref_clear(&sender->frame);
        delete sender;
    }
};

std::uint64_t documentOf(WebKitFrame* frame) {
    const auto* number = static_cast<const std::uint64_t*>(g_object_get_data(G_OBJECT(frame), kDocumentKey));
    return number ? *number : 0;
}

// The function's body: hands `request` over with its sender and runs the answer (scripts native
// code evaluated meanwhile) in the sender's document before the page goes on. A document its frame
// no longer shows sends nothing.
void send(const char* request, Sender* sender) {
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&sender->page));
    auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&sender->frame));
    if (page && frame && request && documentOf(frame) == sender->document) {
        const auto* main = static_cast<const char*>(g_object_get_data(G_OBJECT(page), kMainDocumentKey));
        const std::string text = std::string(web::PageChannel::kMarker) + module().secret + "\n" +
                                 (sender->mainFrame ? "1" : "0") + "\n" + sender->url + "\n" + (main ? main : "") +
                                 "\n" + request;
        JSCContext* isolated = webkit_frame_get_js_context_for_script_world(frame, module().world);
        JSCValue* global = jsc_context_get_global_object(isolated);
        JSCValue* prompt = jsc_value_object_get_property(global, "prompt");
        JSCValue* answer = jsc_value_function_call(prompt, G_TYPE_STRING, text.c_str(), G_TYPE_NONE);
        if (jsc_value_is_string(answer)) {
            char* scripts = jsc_value_to_string(answer);
            JSCContext* document = webkit_frame_get_js_context(frame);
            g_object_unref(jsc_context_evaluate(document, scripts, -1));
            g_object_unref(document);
            g_free(scripts);
        }
        g_object_unref(answer);
        g_object_unref(prompt);
        g_object_unref(global);
        g_object_unref(isolated);
    }
    if (frame) g_object_unref(frame);
    if (page) g_object_unref(page);
}

// A frame has a new document: number it, and give it its function.
void windowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    const char* uri = webkit_frame_get_uri(frame);
    auto* sender = new Sender{};
    g_weak_ref_init(&sender->page, page);
    g_weak_ref_init(&sender->frame, frame);
    sender->document = ++module().documents;
    sender->url = uri ? uri : "";
    sender->mainFrame = webkit_frame_is_main_frame(frame);
    g_object_set_data_full(G_OBJECT(frame), kDocumentKey, new std::uint64_t(sender->document),
                           [](gpointer number) { delete static_cast<std::uint64_t*>(number); });
    if (sender->mainFrame) g_object_set_data_full(G_OBJECT(page), kMainDocumentKey, g_strdup(sender->url.c_str()), g_free);

    JSCContext* context = webkit_frame_get_js_context(frame);
    JSCValue* function = jsc_value_new_function(context, nullptr, G_CALLBACK(send), sender, Sender::destroy, G_TYPE_NONE,
                                                1, G_TYPE_STRING);
    jsc_context_set_value(context, web::PageChannel::kFunctionName, function);
    g_object_unref(function);
    g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize_with_user_data(WebKitWebProcessExtension*,
                                                                                       const GVariant* data) {
    auto& shared = module();
    shared.world = webkit_script_world_new_with_name(web::PageChannel::kWorldName);
    const gchar* secret = data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE_STRING)
                              ? g_variant_get_string(const_cast<GVariant*>(data), nullptr)
                              : "";
    shared.secret = secret;
    // Without a secret no prompt would prove anything: documents get no function.
    if (shared.secret.empty()) return;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowObjectCleared), nullptr);
}
