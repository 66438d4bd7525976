/*
 * Fetches a robots.txt with one blocking libcurl easy transfer: options are set in order until one
 * fails, KeepBody copies the body into a BodySink capped at bodyCap, and the result becomes a
 * RobotsTxtResponse whose status and failure tell a complete answer, a capped body, a redirect
 * overflow and a failure apart.
 */
#include "net/RobotsTxtFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

#include "net/CurlHandles.h"

namespace tolvane {

namespace {

constexpr long kConnectTimeoutSeconds = 20;
constexpr long kTransferTimeoutSeconds = 60;

struct BodySink {
    std::string& body;
    std::size_t cap;
    bool capped = false;
};

// Appends at most the room left under the cap; returning fewer bytes than given makes libcurl end
// the transfer with CURLE_WRITE_ERROR. Cap 100, 90 held, a chunk of 30: 10 are kept, capped is set
// and 0 returned.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* sinkPointer) {
    auto& sink = *static_cast<BodySink*>(sinkPointer);
    const std::size_t bytes = size * count;
    const std::size_t room = sink.cap - sink.body.size();
    sink.body.append(data, std::min(bytes, room));
    if (bytes <= room) return bytes;
    // Enough is read: ending the transfer here is no failure.
    sink.capped = true;
    return 0;
}

}  // namespace

RobotsTxtResponse FetchRobotsTxt(const std::string& url, const std::string& userAgent,
                                 std::size_t bodyCap) {
    RobotsTxtResponse response;
    const CurlEasyHandle easy(curl_easy_init());
    if (easy == nullptr) {
        response.failure = "libcurl cannot make a transfer handle";
        return response;
    }
    std::array<char, CURL_ERROR_SIZE> errorText{};
    BodySink sink{response.body, bodyCap};
    CURLcode code = CURLE_OK;
    // Each setopt runs only while all before it succeeded, so code ends up holding the first
    // failure.
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy.get(), option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText.data());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kRobotsTxtRedirects);
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // An empty list asks for every encoding this libcurl decodes.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // A direct connection, never a proxy taken from the environment.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_USERAGENT, userAgent.c_str());
    set(CURLOPT_WRITEFUNCTION, &KeepBody);
    set(CURLOPT_WRITEDATA, &sink);
    set(CURLOPT_URL, url.c_str());
    if (code != CURLE_OK) {
        response.failure = std::string("cannot set up the transfer: ") + curl_easy_strerror(code);
        return response;
    }
    code = curl_easy_perform(easy.get());
    // The status is read even after a failure, so a transfer stopped by too many redirects keeps
    // the last redirect's code.
    long status = 0;
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        response.status = status;
    // A write error counts as success only when KeepBody itself stopped the transfer at the cap.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.capped)) return response;
    response.failure = errorText[0] != '\0' ? std::string(errorText.data())
                                            : std::string(curl_easy_strerror(code));
    // Only a complete answer counts, except the redirect that was one too many.
    if (code != CURLE_TOO_MANY_REDIRECTS) response.status = 0;
    return response;
}

}  // namespace tolvane
