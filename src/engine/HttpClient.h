#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/RequestOrigin.h"

namespace tolvane {

// The most of a response body that a page is read from, counted after content decoding; a
// longer body is cut there. Pages read from a web archive are cut at the same size.
inline constexpr std::size_t kPageBodyCap = std::size_t{32} * 1024 * 1024;

// Whether a response of this Content-Type (in lower case) is read as a page: any text type.
inline bool ReadsAsPage(std::string_view contentType) {
    return contentType.find("text") != std::string_view::npos;
}

// A proxy server; an empty host means a direct connection.
struct HttpProxy {
    std::string host;
    std::string port = "80";
    std::string username;
    std::string password;
};

// What the requests of one client may carry. The client applies it anew to every hop of a
// request (redirections, authentication challenges): the site credentials go only to an origin
// (scheme, host and port) for which mayReceiveCredentials answers true and never to an address
// with a user name in it, the cookie only to cookieHost (on any port, as cookies go), proxy
// credentials only to the proxy.
struct HttpClientOptions {
    std::string agent;  // User-Agent; empty sends none
    HttpProxy proxy;
    std::string username;
    std::string password;
    std::function<bool(const RequestOrigin& origin)> mayReceiveCredentials;
    std::string cookie;
    std::string cookieHost;
};

// How a request ended. The body is in HttpClient::Body() whatever the kind.
struct RequestOutcome {
    enum class Kind {
        Complete,    // the final response was read to its end
        Aborted,     // Abort() ended it
        Failed,      // no address, connection, response or transfer to its end (see error)
        BodyCapped,  // the body outgrew the client's size cap or its share of the memory
                     // the clients may hold together; Body() holds its start
    };
    Kind kind = Kind::Complete;
    int status = 0;     // status of the final response; 0 when none was read
    std::string error;  // why it did not complete, for a person; empty when Complete
};

// Receives a client's events, always through the event loop and one at a time.
class HttpClientObserver {
  public:
    virtual ~HttpClientObserver() = default;
    // The header of the final response of a request has been read (redirections and answered
    // authentication challenges are followed by the client and not reported). contentType is
    // the Content-Type value in lower case, empty when absent. The observer may Abort().
    virtual void OnHeaderEnd(int slotIndex, int status, std::string_view contentType) = 0;
    // Exactly once for every started request, whether it ended normally, failed or was aborted,
    // with how it ended. Never delivered from inside Get() or another event, except the
    // completion of an idle client's Abort(), which is delivered before Abort() returns, as
    // Aborted with the status of the body the client holds.
    virtual void OnRequestDone(int slotIndex, const RequestOutcome& outcome) = 0;
};

// An asynchronous HTTP GET client with its own receive buffer, created once per fetch slot and
// reused for every request.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual void SetOptions(const HttpClientOptions& options) = 0;
    // Starts a GET of url into Body(); returns at once and never fails at once: a request that
    // cannot be made (malformed address, unsupported scheme, unknown host) completes as Failed
    // with the reason. The request goes only to the host link admission judged, the host of
    // SplitUrl(url): an address with user information, or one whose host the client reads
    // otherwise, is refused the same way. Body() is cleared first.
    virtual void Get(const std::string& url) = 0;
    // Ends the transfer at once; its completion follows through the event loop. An idle client
    // completes at once, before Abort() returns, with the body it holds.
    virtual void Abort() = 0;
    // Idle before the first request and from the moment a request's completion is delivered.
    virtual bool Idle() const = 0;
    // The address last given to Get(); redirections do not change it.
    virtual const std::string& Url() const = 0;
    // The body of the last request. It is whole at its completion; once that has been
    // delivered a client may let go of a large body, so an idle client's Abort() may then
    // complete with less.
    virtual const std::string& Body() const = 0;
    // The Retry-After value of the last request's final response; empty when it had none.
    virtual std::string_view RetryAfter() const { return {}; }
};

// Makes the clients of the fetch slots.
class HttpClientFactory {
  public:
    virtual ~HttpClientFactory() = default;
    virtual std::unique_ptr<HttpClient> CreateClient(int slotIndex,
                                                     HttpClientObserver& observer) = 0;
};

}  // namespace tolvane
