#pragma once

#include <optional>
#include <string>

#include <curl/curl.h>

namespace net {

// The libcurl functions this layer calls, opened at run time rather than linked. Linked, libcurl
// and the two dozen libraries it needs (TLS, Kerberos, LDAP, SSH, IDN, ...) are mapped and bound
// before main on every start, milliseconds that the first screen waits for; the network thread
// opens them as it starts instead, beside the launch.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_timeout) multi_timeout;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_getdate) getdate;

    // The library the process uses, opened by whichever thread asks first and kept for the
    // process's life; nothing when it cannot be opened, with the reason in `whyNot` if given.
    static const CurlLibrary* shared(std::string* whyNot = nullptr);
    // The library of that file name (a soname or a path); nothing, with the loader's reason in
    // `whyNot`, when it cannot be opened or lacks one of the functions.
    static std::optional<CurlLibrary> open(const char* fileName, std::string& whyNot);
};

}  // namespace net
