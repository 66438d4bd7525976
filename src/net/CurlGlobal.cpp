/*
 * Holds libcurl's process-wide set-up for the object's lifetime, cleaning up only if it succeeded.
 */
#include "net/CurlGlobal.h"

#include <curl/curl.h>

namespace tolvane {

CurlGlobal::CurlGlobal() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
}

CurlGlobal::~CurlGlobal() {
    if (ready_) curl_global_cleanup();
}

}  // namespace tolvane
