// The libcurl functions the online games client calls, opened on first use: a game that never
// goes online never maps libcurl and the TLS, name-lookup and compression libraries it brings.
// Without the library no request starts, and the client reports each one as failed.
#define CURL_DISABLE_TYPECHECK  // the checking macros would rename the functions defined here
#include <curl/curl.h>

#include <cstdarg>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
gpr::OnDemandLibrary& Lib() {
    return gpr::CurlLibrary();
}
}  // namespace

#define GPR_CURL(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

GPR_CURL(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
GPR_CURL(CURL*, curl_easy_init, (void), (), nullptr)
GPR_CURL(void, curl_easy_cleanup, (CURL * curl), (curl), )
GPR_CURL(void, curl_easy_reset, (CURL * curl), (curl), )
GPR_CURL(CURLcode, curl_easy_perform, (CURL * curl), (curl), CURLE_FAILED_INIT)
GPR_CURL(const char*, curl_easy_strerror, (CURLcode code), (code), "libcurl could not be loaded")
GPR_CURL(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text),
         nullptr)
GPR_CURL(void, curl_slist_free_all, (curl_slist * list), (list), )

// The option's number says the type of its one argument, as libcurl itself reads it.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    using Fn = CURLcode (*)(CURL*, CURLoption, ...);
    static Fn const fn = reinterpret_cast<Fn>(Lib().Symbol("curl_easy_setopt"));
    if (fn == nullptr)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = fn(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = fn(curl, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = fn(curl, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = fn(curl, option, va_arg(args, curl_off_t));
    else
        code = fn(curl, option, va_arg(args, void*));
    va_end(args);
    return code;
}

// Every piece of information is written through the one pointer passed.
extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    using Fn = CURLcode (*)(CURL*, CURLINFO, ...);
    static Fn const fn = reinterpret_cast<Fn>(Lib().Symbol("curl_easy_getinfo"));
    if (fn == nullptr)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return fn(curl, info, out);
}
