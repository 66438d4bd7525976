#include "net/CurlHttpClient.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

#include "analysis/Ascii.h"
#include "analysis/links/UrlParts.h"
#include "engine/ProxyScheme.h"
#include "net/EventQueue.h"

namespace tolvane {

namespace {

constexpr const char* kAcceptHeader =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr int kMaxRedirects = 5;
// The body of a redirection or of an answered challenge is read and dropped, so that the
// connection can serve the next hop; past this much it is cheaper to close the connection.
constexpr std::size_t kMaxDiscardedBody = 64 * 1024;
constexpr long kReceiveBufferSize = 64 * 1024;

// Text that cannot end a header line early: it may go into a request header.
bool FitsInHeader(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsRedirectStatus(long status) {
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 ||
           status == 308;
}

// Whether a WWW-Authenticate value offers Basic or Digest: each challenge starts with its
// scheme name, at the start of the value or after a comma.
bool OffersBasicOrDigest(std::string_view value) {
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        const std::string_view piece = TrimAsciiWhitespace(value.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        const std::string_view scheme = piece.substr(0, piece.find_first_of(" \t="));
        if (EqualsIgnoringAsciiCase(scheme, "basic") || EqualsIgnoringAsciiCase(scheme, "digest")) {
            return true;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

std::optional<long> ParsePort(std::string_view text) {
    if (text.empty()) return 80;
    long port = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || port > 65535) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// One part of a parsed address, with libcurl's code: CURLUE_OK, the code for a part the
// address does not have (CURLUE_NO_USER and the like), or a failure.
struct UrlPartText {
    CURLUcode code;
    std::string text;
};

UrlPartText GetUrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    const CURLUcode code = curl_url_get(url, part, &value, flags);
    const CurlText owned(value);
    return {code, code == CURLUE_OK && owned != nullptr ? std::string(owned.get()) : std::string()};
}

std::string UrlFailure(std::string_view what, CURLUcode code) {
    return std::string(what) + ": " + curl_url_strerror(code);
}

// Why libcurl may not be given the address: link admission judged the host that SplitUrl reads,
// so the request must go there and nowhere else. An address with user information is refused
// too: where the user information ends is where two readers of an address disagree. Nothing
// when it may be fetched.
std::optional<std::string> JudgedHostRefusal(const std::string& address, CURLU* parsed) {
    for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
        const UrlPartText text = GetUrlPart(parsed, part);
        if (text.code == CURLUE_OK) return "an address with user information is not fetched";
        if (text.code != CURLUE_NO_USER && text.code != CURLUE_NO_PASSWORD) {
            return UrlFailure("cannot read the address", text.code);
        }
    }
    const UrlPartText host = GetUrlPart(parsed, CURLUPART_HOST);
    if (host.code != CURLUE_OK) return UrlFailure("no host in the address", host.code);
    const std::string judged = SplitUrl(address).host;
    if (EqualsIgnoringAsciiCase(host.text, judged)) return std::nullopt;
    return "the address names the host '" + judged + "' to link admission but '" + host.text +
           "' to libcurl";
}

std::string OptionName(CURLoption option) {
    if (const curl_easyoption* known = curl_easy_option_by_id(option)) {
        return std::string("CURLOPT_") + known->name;
    }
    return "option " + std::to_string(static_cast<int>(option));
}

// Sets options of an easy handle, one after another, until libcurl refuses one.
class OptionSetter {
  public:
    explicit OptionSetter(CURL* easy) : easy_(easy) {}

    template <typename Value>
    OptionSetter& Set(CURLoption option, Value value) {
        if (!failure_.empty()) return *this;
        const CURLcode code = curl_easy_setopt(easy_, option, value);
        if (code != CURLE_OK) {
            failure_ = "cannot set " + OptionName(option) + ": " + curl_easy_strerror(code);
        }
        return *this;
    }
    // The reason the first refusal gave; empty when every option was taken.
    std::string Failure() && { return std::move(failure_); }

  private:
    CURL* easy_;
    std::string failure_;
};

}  // namespace

CurlHttpClient::CurlHttpClient(int slotIndex, HttpClientObserver& observer, CurlMulti& multi,
                               EventQueue& events, BodyBudget& budget,
                               const CurlClientSettings& settings)
    : slotIndex_(slotIndex),
      observer_(observer),
      multi_(multi),
      events_(events),
      budget_(budget),
      bodyCap_(settings.bodyCap),
      ownBodyMemory_(settings.ownBodyMemory),
      easy_(curl_easy_init()),
      requestHeaders_(curl_slist_append(nullptr, kAcceptHeader)) {
    if (easy_ == nullptr || requestHeaders_ == nullptr) {
        setupFailure_ = "libcurl cannot make a transfer handle";
        return;
    }
    OptionSetter options(easy_.get());
    options.Set(CURLOPT_ERRORBUFFER, errorText_.data())
        .Set(CURLOPT_NOSIGNAL, 1L)
        .Set(CURLOPT_NOPROGRESS, 1L)
        .Set(CURLOPT_TCP_NODELAY, 1L)
        .Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize)
        .Set(CURLOPT_PROTOCOLS_STR, "http,https")
        .Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1))
        .Set(CURLOPT_FOLLOWLOCATION, 0L)
        // An empty list asks for every encoding this libcurl decodes.
        .Set(CURLOPT_ACCEPT_ENCODING, "")
        .Set(CURLOPT_HTTPHEADER, requestHeaders_.get())
        // Our headers go to the server only, never into a proxy's CONNECT.
        .Set(CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE))
        .Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L)
        .Set(CURLOPT_SSL_VERIFYPEER, 1L)
        .Set(CURLOPT_SSL_VERIFYHOST, 2L)
        // A direct connection unless SetOptions names a proxy; an empty proxy also keeps
        // libcurl from taking one from the environment.
        .Set(CURLOPT_PROXY, "")
        .Set(CURLOPT_HEADERFUNCTION, &CurlHttpClient::OnHeaderLine)
        .Set(CURLOPT_HEADERDATA, this)
        .Set(CURLOPT_WRITEFUNCTION, &CurlHttpClient::OnBodyData)
        .Set(CURLOPT_WRITEDATA, this);
    if (!settings.caFile.empty()) options.Set(CURLOPT_CAINFO, settings.caFile.c_str());
    setupFailure_ = std::move(options).Failure();
}

CurlHttpClient::~CurlHttpClient() {
    events_.Forget(this);
    // Nothing is left to tell of a refusal; the easy handle's cleanup takes it out anyway.
    if (inMulti_) static_cast<void>(multi_.Remove(easy_.get()));
    budget_.Give(budgetTaken_);
}

void CurlHttpClient::SetOptions(const HttpClientOptions& options) {
    options_ = options;
    if (!FitsInHeader(options_.agent)) options_.agent.clear();
    if (!FitsInHeader(options_.cookie)) options_.cookie.clear();
    optionsFailure_.clear();
    if (easy_ == nullptr) return;
    OptionSetter setter(easy_.get());
    setter.Set(CURLOPT_USERAGENT, options_.agent.empty() ? nullptr : options_.agent.c_str());
    const HttpProxy& proxy = options_.proxy;
    if (proxy.host.empty()) {
        setter.Set(CURLOPT_PROXY, "")
            .Set(CURLOPT_PROXYUSERNAME, nullptr)
            .Set(CURLOPT_PROXYPASSWORD, nullptr);
        optionsFailure_ = std::move(setter).Failure();
        return;
    }
    const std::optional<long> port = ParsePort(proxy.port);
    const bool proxyCredentials = !proxy.username.empty() || !proxy.password.empty();
    setter.Set(CURLOPT_PROXY, proxy.host.c_str())
        .Set(CURLOPT_PROXYPORT, port.value_or(80))
        .Set(CURLOPT_PROXYUSERNAME, proxyCredentials ? proxy.username.c_str() : nullptr)
        .Set(CURLOPT_PROXYPASSWORD, proxyCredentials ? proxy.password.c_str() : nullptr);
    optionsFailure_ = std::move(setter).Failure();
    // A proxy port that is no port, or a proxy of a kind we do not speak, fails every request
    // rather than going somewhere else.
    if (!port) optionsFailure_ = "the proxy port '" + proxy.port + "' is no port number";
    if (std::optional<std::string> refusal = ProxyHostRefusal(proxy.host))
        optionsFailure_ = std::move(*refusal);
}

void CurlHttpClient::Get(const std::string& url) {
    if (busy_) EndTransfer();
    ++request_;
    busy_ = true;
    donePosted_ = false;
    url_ = url;
    body_.clear();
    held_.clear();
    LetGoOfLargeBuffers();
    redirects_ = 0;
    header_ = HeaderReport::None;
    response_ = Response::Open;
    status_ = 0;
    retryAfter_.clear();
    if (!setupFailure_.empty()) return Finish(RequestOutcome::Kind::Failed, setupFailure_);
    if (!optionsFailure_.empty()) return Finish(RequestOutcome::Kind::Failed, optionsFailure_);
    ParsedUrl parsed = ParseWebUrl(url, nullptr, CURLU_URLENCODE);
    if (parsed.url == nullptr) {
        return Finish(RequestOutcome::Kind::Failed, "bad address: " + parsed.failure);
    }
    if (std::optional<std::string> refusal = JudgedHostRefusal(url, parsed.url.get())) {
        return Finish(RequestOutcome::Kind::Failed, "refused: " + std::move(*refusal));
    }
    if (std::optional<std::string> failure = StartHop(std::move(parsed.url))) {
        Finish(RequestOutcome::Kind::Failed, std::move(*failure));
    }
}

void CurlHttpClient::Abort() {
    if (!busy_) {
        observer_.OnRequestDone(slotIndex_, RequestOutcome{RequestOutcome::Kind::Aborted,
                                                           outcome_.status, "aborted while idle"});
        return;
    }
    EndTransfer();
    if (donePosted_) {
        // The transfer had ended, but its completion was still on its way: the observer hears
        // of the abort, which may have dropped the body held for the header.
        const std::string ended = std::move(outcome_.error);
        outcome_.kind = RequestOutcome::Kind::Aborted;
        outcome_.error = ended.empty() ? "aborted" : "aborted after: " + ended;
        return;
    }
    Finish(RequestOutcome::Kind::Aborted, "aborted");
}

// Parses text as an http or https address, relative to base when base is given.
CurlHttpClient::ParsedUrl CurlHttpClient::ParseWebUrl(std::string_view text, CURLU* base,
                                                      unsigned flags) {
    if (text.find('\0') != std::string_view::npos) return {nullptr, "a zero byte in the address"};
    CurlUrlHandle url(base != nullptr ? curl_url_dup(base) : curl_url());
    if (url == nullptr) return {nullptr, "libcurl cannot make an address handle"};
    const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), flags);
    if (code != CURLUE_OK) return {nullptr, curl_url_strerror(code)};
    const UrlPartText scheme = GetUrlPart(url.get(), CURLUPART_SCHEME);
    if (scheme.code != CURLUE_OK) return {nullptr, UrlFailure("no scheme", scheme.code)};
    if (scheme.text != "http" && scheme.text != "https") {
        return {nullptr, "unsupported scheme '" + scheme.text + "'"};
    }
    return {std::move(url), {}};
}

// Sets up and starts one hop. The hop's host comes from the same parsed address that the
// connection uses, so what the hop may carry is decided for the host it really goes to.
std::optional<std::string> CurlHttpClient::StartHop(CurlUrlHandle url) {
    // A handle libcurl would not let go of before is asked once more.
    if (inMulti_) {
        if (std::optional<std::string> failure = multi_.Remove(easy_.get())) return failure;
        inMulti_ = false;
    }
    const UrlPartText host = GetUrlPart(url.get(), CURLUPART_HOST);
    if (host.code != CURLUE_OK) return UrlFailure("no host in the address", host.code);
    const UrlPartText user = GetUrlPart(url.get(), CURLUPART_USER);
    if (user.code != CURLUE_OK && user.code != CURLUE_NO_USER) {
        return UrlFailure("cannot read the address", user.code);
    }
    const bool hasUserName = user.code == CURLUE_OK;
    const UrlPartText scheme = GetUrlPart(url.get(), CURLUPART_SCHEME);
    if (scheme.code != CURLUE_OK) return UrlFailure("no scheme in the address", scheme.code);
    const UrlPartText port = GetUrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (port.code != CURLUE_OK) return UrlFailure("no port for the address", port.code);
    RequestOrigin origin{AsciiLowered(scheme.text), host.text, 0};
    const char* portEnd = port.text.data() + port.text.size();
    if (std::from_chars(port.text.data(), portEnd, origin.port).ptr != portEnd) {
        return "libcurl gave the port '" + port.text + "'";
    }
    hopHasCredentials_ = !options_.username.empty() && !hasUserName &&
                         options_.mayReceiveCredentials && options_.mayReceiveCredentials(origin);
    challengeAnswered_ = false;
    const bool sendCookie =
        !options_.cookie.empty() && EqualsIgnoringAsciiCase(host.text, options_.cookieHost);

    OptionSetter setter(easy_.get());
    setter.Set(CURLOPT_CURLU, url.get());
    hopUrl_ = std::move(url);
    if (hopHasCredentials_) {
        setter.Set(CURLOPT_USERNAME, options_.username.c_str())
            .Set(CURLOPT_PASSWORD, options_.password.c_str())
            // More than one method: libcurl sends nothing until the server's challenge names one.
            .Set(CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    } else {
        setter.Set(CURLOPT_USERNAME, nullptr)
            .Set(CURLOPT_PASSWORD, nullptr)
            .Set(CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    }
    setter.Set(CURLOPT_COOKIE, sendCookie ? options_.cookie.c_str() : nullptr);
    if (std::string failure = std::move(setter).Failure(); !failure.empty()) return failure;

    response_ = Response::Open;
    headerBlockEnded_ = false;
    status_ = 0;
    contentType_.clear();
    location_.clear();
    retryAfter_.clear();
    offersKnownAuth_ = false;
    discarded_ = 0;
    cap_ = Cap::None;
    callbackFailure_ = nullptr;
    errorText_[0] = '\0';
    if (std::optional<std::string> failure = multi_.Add(easy_.get(), *this)) return failure;
    inMulti_ = true;
    return std::nullopt;
}

std::optional<std::string> CurlHttpClient::FollowRedirect() {
    // Resolved the way libcurl resolves the redirections it follows itself.
    ParsedUrl next = ParseWebUrl(location_, hopUrl_.get(), CURLU_URLENCODE | CURLU_ALLOW_SPACE);
    if (next.url == nullptr) {
        return "cannot follow the redirection to '" + location_ + "': " + next.failure;
    }
    ++redirects_;
    return StartHop(std::move(next.url));
}

std::size_t CurlHttpClient::OnHeaderLine(char* data, std::size_t size, std::size_t count,
                                         void* self) {
    auto* client = static_cast<CurlHttpClient*>(self);
    try {
        return client->ReadHeaderLine({data, size * count}) ? size * count : 0;
    } catch (const std::bad_alloc&) {
        client->callbackFailure_ = "out of memory reading the response header";
    } catch (...) {
        client->callbackFailure_ = "reading the response header failed";
    }
    return 0;  // an exception must not cross libcurl; this fails the transfer instead
}

std::size_t CurlHttpClient::OnBodyData(char* data, std::size_t size, std::size_t count,
                                       void* self) {
    auto* client = static_cast<CurlHttpClient*>(self);
    try {
        return client->ReadBody(data, size * count);
    } catch (const std::bad_alloc&) {
        client->callbackFailure_ = "out of memory reading the response body";
    } catch (...) {
        client->callbackFailure_ = "reading the response body failed";
    }
    return 0;
}

// False ends the transfer; callbackFailure_ then says why.
bool CurlHttpClient::ReadHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A further response within this hop: after an informational one, or the answer to a
        // challenge. Nothing follows the final response's header but trailers.
        if (response_ == Response::Final) return true;
        response_ = Response::Open;
        headerBlockEnded_ = false;
        contentType_.clear();
        location_.clear();
        retryAfter_.clear();
        offersKnownAuth_ = false;
        discarded_ = 0;
        return true;
    }
    if (headerBlockEnded_) return true;  // trailers of a chunked body
    const std::string_view trimmed = TrimAsciiWhitespace(line);
    if (trimmed.empty()) return EndHeaderBlock();
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view name = TrimAsciiWhitespace(trimmed.substr(0, colon));
    const std::string_view value = TrimAsciiWhitespace(trimmed.substr(colon + 1));
    if (EqualsIgnoringAsciiCase(name, "content-type")) {
        contentType_ = AsciiLowered(value);
    } else if (EqualsIgnoringAsciiCase(name, "location")) {
        location_ = value;
    } else if (EqualsIgnoringAsciiCase(name, "retry-after")) {
        retryAfter_ = value.substr(0, 64);
    } else if (EqualsIgnoringAsciiCase(name, "www-authenticate")) {
        offersKnownAuth_ = offersKnownAuth_ || OffersBasicOrDigest(value);
    }
    return true;
}

bool CurlHttpClient::EndHeaderBlock() {
    headerBlockEnded_ = true;
    long status = 0;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        callbackFailure_ = "libcurl did not give the response status";
        return false;
    }
    if (status < 200) return true;  // informational: the real response follows
    status_ = status;
    if (IsRedirectStatus(status) && !location_.empty() && redirects_ < kMaxRedirects) {
        response_ = Response::Redirect;
    } else if (status == 401 && hopHasCredentials_ && !challengeAnswered_ && offersKnownAuth_) {
        // libcurl answers it within this transfer, as it was told the credentials.
        response_ = Response::Challenge;
        challengeAnswered_ = true;
    } else {
        response_ = Response::Final;
        PostHeader();
    }
    return true;
}

std::size_t CurlHttpClient::ReadBody(const char* data, std::size_t size) {
    switch (response_) {
        case Response::Redirect:
            discarded_ += size;
            return discarded_ <= kMaxDiscardedBody ? size : 0;
        case Response::Challenge:
            discarded_ += size;
            if (discarded_ <= kMaxDiscardedBody) return size;
            callbackFailure_ = "the body of an authentication challenge is too long to skip";
            return 0;
        case Response::Final:
        case Response::Open:
            break;
    }
    const std::size_t room = bodyCap_ - std::min(bodyCap_, body_.size() + held_.size());
    std::size_t taken = std::min(room, size);
    if (taken < size) cap_ = Cap::Size;
    // Until the observer has seen the header (and could abort), the body is held aside.
    std::string& buffer = header_ == HeaderReport::Pending ? held_ : body_;
    const std::size_t fits = MakeRoom(buffer, taken);
    if (fits < taken) {
        cap_ = Cap::Budget;
        taken = fits;
    }
    buffer.append(data, taken);
    return taken;  // taking less than was given ends the transfer at the cap
}

// Makes room in buffer for up to wanted more bytes, as far as the client's own memory and the
// shared budget allow; returns for how many. The buffer grows by doubling up to the cap, into
// a string of exactly the chosen capacity, so the budget counts what is really held.
std::size_t CurlHttpClient::MakeRoom(std::string& buffer, std::size_t wanted) {
    const std::size_t needed = buffer.size() + wanted;
    if (needed <= buffer.capacity()) return wanted;
    constexpr std::size_t kFirstCapacity = 64 * 1024;
    std::size_t capacity = std::max(
        {needed, std::min(buffer.capacity() * 2, bodyCap_), std::min(kFirstCapacity, bodyCap_)});
    const std::size_t other = (&buffer == &body_ ? held_ : body_).capacity();
    const std::size_t allowed = ownBodyMemory_ + budgetTaken_ + budget_.Available();
    capacity = std::min(capacity, allowed > other ? allowed - other : 0);
    if (capacity <= buffer.size()) return 0;
    std::string grown;
    grown.reserve(capacity);
    grown.append(buffer);
    buffer.swap(grown);
    SettleBudget();
    return std::min(wanted, buffer.capacity() - buffer.size());
}

// Frees a buffer past the client's own memory, so that an idle client holds no more than that
// and the budget is there for the transfers under way.
void CurlHttpClient::LetGoOfLargeBuffers() {
    if (body_.capacity() > ownBodyMemory_) std::string().swap(body_);
    if (held_.capacity() > ownBodyMemory_) std::string().swap(held_);
    SettleBudget();
}

// Takes from the budget, or gives back, what the buffers hold beyond the client's own memory.
void CurlHttpClient::SettleBudget() {
    const std::size_t held = body_.capacity() + held_.capacity();
    const std::size_t charge = held > ownBodyMemory_ ? held - ownBodyMemory_ : 0;
    if (charge > budgetTaken_) budget_.Take(charge - budgetTaken_);
    if (charge < budgetTaken_) budget_.Give(budgetTaken_ - charge);
    budgetTaken_ = charge;
}

void CurlHttpClient::OnTransferDone(CURLcode result, std::string_view multiFailure) {
    inMulti_ = multi_.Remove(easy_.get()).has_value();
    if (!multiFailure.empty())
        return Finish(RequestOutcome::Kind::Failed, std::string(multiFailure));
    // A redirection is followed once its header is read, whatever ended its body.
    if (response_ == Response::Redirect) {
        if (std::optional<std::string> failure = FollowRedirect()) {
            Finish(RequestOutcome::Kind::Failed, std::move(*failure));
        }
        return;
    }
    if (response_ == Response::Challenge && result == CURLE_OK) {
        // libcurl did not answer the challenge after all: it is the final response (its body
        // was dropped).
        response_ = Response::Final;
        PostHeader();
    }
    if (callbackFailure_ != nullptr) return Finish(RequestOutcome::Kind::Failed, callbackFailure_);
    if (cap_ == Cap::Size) {
        return Finish(RequestOutcome::Kind::BodyCapped,
                      "the body was cut at the cap of " + std::to_string(bodyCap_) + " bytes");
    }
    if (cap_ == Cap::Budget) {
        return Finish(RequestOutcome::Kind::BodyCapped,
                      "the body was cut at " + std::to_string(body_.size() + held_.size()) +
                          " bytes: the bodies in memory reached their shared limit of " +
                          std::to_string(budget_.Limit()) + " bytes");
    }
    if (result != CURLE_OK) return Finish(RequestOutcome::Kind::Failed, TransferFailure(result));
    Finish(RequestOutcome::Kind::Complete, {});
}

// libcurl's own words for what ended a transfer, its detailed ones when it left any.
std::string CurlHttpClient::TransferFailure(CURLcode result) const {
    const std::string_view detail(errorText_.data());
    return detail.empty() ? curl_easy_strerror(result) : std::string(detail);
}

void CurlHttpClient::EndTransfer() {
    if (inMulti_) inMulti_ = multi_.Remove(easy_.get()).has_value();
    held_.clear();
    if (header_ == HeaderReport::Pending) header_ = HeaderReport::None;
}

// Posts the request's completion; the first one posted for a request stands.
void CurlHttpClient::Finish(RequestOutcome::Kind kind, std::string error) {
    if (donePosted_) return;
    donePosted_ = true;
    outcome_ = {kind, response_ == Response::Final ? static_cast<int>(status_) : 0,
                std::move(error)};
    events_.Post(this, [this, request = request_] { DeliverDone(request); });
}

void CurlHttpClient::PostHeader() {
    header_ = HeaderReport::Pending;
    events_.Post(this, [this, request = request_] { DeliverHeader(request); });
}

void CurlHttpClient::DeliverHeader(std::uint64_t request) {
    if (request != request_ || header_ != HeaderReport::Pending) return;
    header_ = HeaderReport::Delivered;
    observer_.OnHeaderEnd(slotIndex_, static_cast<int>(status_), contentType_);
    // An abort from the observer dropped what was held.
    if (request != request_) return;
    // Nothing reaches the body before its header is delivered, so the held bytes become the
    // body as they are, without a copy.
    if (body_.empty()) {
        body_.swap(held_);
    } else {
        body_.append(held_);
    }
    held_.clear();
    SettleBudget();
}

void CurlHttpClient::DeliverDone(std::uint64_t request) {
    if (request != request_ || !donePosted_) return;
    donePosted_ = false;
    busy_ = false;
    // A copy: the observer may start the next request, which posts its own outcome.
    const RequestOutcome outcome = outcome_;
    observer_.OnRequestDone(slotIndex_, outcome);
    // The page has been read; a later Get() has let go of it already.
    if (request == request_) LetGoOfLargeBuffers();
}

}  // namespace tolvane
