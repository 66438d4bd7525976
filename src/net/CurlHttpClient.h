#pragma once

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/HttpClient.h"
#include "net/BodyBudget.h"
#include "net/CurlHandles.h"
#include "net/CurlMulti.h"

namespace tolvane {

class EventQueue;

// The largest response body kept, counted after content decoding.
inline constexpr std::size_t kDefaultBodyCap = kPageBodyCap;
// What the bodies of all clients of a factory may take together beyond their own parts.
inline constexpr std::size_t kDefaultSharedBodyBudget = std::size_t{256} * 1024 * 1024;
// The part of its body memory a client keeps without asking the shared budget.
inline constexpr std::size_t kDefaultOwnBodyMemory = std::size_t{1} * 1024 * 1024;

struct CurlClientSettings {
    // A PEM file of certificates to trust instead of the system's bundle; empty in production.
    std::string caFile;
    std::size_t bodyCap = kDefaultBodyCap;
    std::size_t sharedBodyBudget = kDefaultSharedBodyBudget;
    std::size_t ownBodyMemory = kDefaultOwnBodyMemory;
};

// An HttpClient on one reusable libcurl easy handle, run by a shared CurlMulti. It follows
// redirections itself, one hop at a time, and decides for every hop anew what it may carry.
// Every libcurl call that can fail is checked; a failure fails the request with its reason.
// Its body memory beyond settings.ownBodyMemory comes from the budget: a body that would need
// more than the budget has left ends as BodyCapped, and that memory goes back once the
// completion has been delivered (the body with it). The CurlMulti, the EventQueue and the
// budget must outlive it.
class CurlHttpClient final : public HttpClient, private CurlTransfer {
  public:
    CurlHttpClient(int slotIndex, HttpClientObserver& observer, CurlMulti& multi,
                   EventQueue& events, BodyBudget& budget, const CurlClientSettings& settings);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void SetOptions(const HttpClientOptions& options) override;
    // Called while a request is in progress (which the engine never does), the new request
    // replaces it: its transfer ends and only the new request's completion follows.
    void Get(const std::string& url) override;
    void Abort() override;
    bool Idle() const override { return !busy_; }
    const std::string& Url() const override { return url_; }
    const std::string& Body() const override { return body_; }
    std::string_view RetryAfter() const override { return retryAfter_; }

  private:
    // A parsed address, or why there is none.
    struct ParsedUrl {
        CurlUrlHandle url;
        std::string failure;
    };

    // What the response being read turned out to be once its header block ended.
    enum class Response { Open, Final, Redirect, Challenge };
    // Where the final response's header is on its way to the observer.
    enum class HeaderReport { None, Pending, Delivered };

    static std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBodyData(char* data, std::size_t size, std::size_t count, void* self);
    bool ReadHeaderLine(std::string_view line);
    bool EndHeaderBlock();
    std::size_t ReadBody(const char* data, std::size_t size);
    std::size_t MakeRoom(std::string& buffer, std::size_t wanted);
    void LetGoOfLargeBuffers();
    void SettleBudget();
    void OnTransferDone(CURLcode result, std::string_view multiFailure) override;

    static ParsedUrl ParseWebUrl(std::string_view text, CURLU* base, unsigned flags);
    std::optional<std::string> StartHop(CurlUrlHandle url);
    std::optional<std::string> FollowRedirect();
    std::string TransferFailure(CURLcode result) const;
    void EndTransfer();
    void Finish(RequestOutcome::Kind kind, std::string error);
    void PostHeader();
    void DeliverHeader(std::uint64_t request);
    void DeliverDone(std::uint64_t request);

    const int slotIndex_;
    HttpClientObserver& observer_;
    CurlMulti& multi_;
    EventQueue& events_;
    BodyBudget& budget_;
    const std::size_t bodyCap_;
    const std::size_t ownBodyMemory_;
    std::size_t budgetTaken_ = 0;  // of the capacity of body_ and held_ together
    CurlEasyHandle easy_;
    CurlListHandle requestHeaders_;
    std::array<char, CURL_ERROR_SIZE> errorText_{};  // libcurl's words for a failed transfer
    std::string setupFailure_;    // why the handle cannot make requests; empty when it can
    std::string optionsFailure_;  // why the options last given cannot be applied
    HttpClientOptions options_;

    std::string url_;
    std::string body_;
    std::string held_;           // body received before the observer has seen the header
    std::uint64_t request_ = 0;  // tells a request's queued events from a later request's
    bool busy_ = false;
    bool inMulti_ = false;
    bool donePosted_ = false;
    RequestOutcome outcome_;  // of the request whose completion was posted or delivered last

    CurlUrlHandle hopUrl_;
    int redirects_ = 0;
    bool hopHasCredentials_ = false;
    bool challengeAnswered_ = false;

    Response response_ = Response::Open;
    bool headerBlockEnded_ = false;
    long status_ = 0;
    std::string contentType_;
    std::string location_;
    std::string retryAfter_;
    bool offersKnownAuth_ = false;
    std::size_t discarded_ = 0;
    HeaderReport header_ = HeaderReport::None;
    // What cut the body short, if anything.
    enum class Cap { None, Size, Budget } cap_ = Cap::None;
    // Why the transfer under way was ended from a callback; a literal, as it is set where
    // memory may have run out.
    const char* callbackFailure_ = nullptr;
};

}  // namespace tolvane
