#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of the things libcurl hands out, each freed by libcurl's own function.
namespace tolvane {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    // A failure to clean up cannot be acted on when the owner goes.
    void operator()(CURLM* multi) const { static_cast<void>(curl_multi_cleanup(multi)); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlListHandle = std::unique_ptr<curl_slist, CurlListDeleter>;
using CurlUrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

}  // namespace tolvane
