#include "net/CurlHttpClient.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "analysis/Ascii.h"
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

std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK) return std::nullopt;
    std::string text = value != nullptr ? value : "";
    curl_free(value);
    return text;
}

}  // namespace

CurlHttpClient::CurlHttpClient(int slotIndex, HttpClientObserver& observer, CurlMulti& multi,
                               EventQueue& events, const CurlClientSettings& settings)
    : slotIndex_(slotIndex),
      observer_(observer),
      multi_(multi),
      events_(events),
      bodyCap_(settings.bodyCap),
      easy_(curl_easy_init()) {
    if (easy_ == nullptr) return;
    requestHeaders_ = curl_slist_append(nullptr, kAcceptHeader);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(easy_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty list asks for every encoding this libcurl decodes.
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, requestHeaders_);
    // Our headers go to the server only, never into a proxy's CONNECT.
    curl_easy_setopt(easy_, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE));
    curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, settings.caFile.c_str());
    // A direct connection unless SetOptions names a proxy; an empty proxy also keeps libcurl
    // from taking one from the environment.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlHttpClient::OnHeaderLine);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlHttpClient::OnBodyData);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
}

CurlHttpClient::~CurlHttpClient() {
    events_.Forget(this);
    if (inMulti_) multi_.Remove(easy_);
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(requestHeaders_);
}

void CurlHttpClient::SetOptions(const HttpClientOptions& options) {
    options_ = options;
    if (!FitsInHeader(options_.agent)) options_.agent.clear();
    if (!FitsInHeader(options_.cookie)) options_.cookie.clear();
    if (easy_ == nullptr) return;
    curl_easy_setopt(easy_, CURLOPT_USERAGENT,
                     options_.agent.empty() ? nullptr : options_.agent.c_str());
    const HttpProxy& proxy = options_.proxy;
    if (proxy.host.empty()) {
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD, nullptr);
        proxyUsable_ = true;
        return;
    }
    const std::optional<long> port = ParsePort(proxy.port);
    // A proxy port that is no port fails every request rather than going somewhere else.
    proxyUsable_ = port.has_value();
    curl_easy_setopt(easy_, CURLOPT_PROXY, proxy.host.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROXYPORT, port.value_or(80));
    const bool proxyCredentials = !proxy.username.empty() || !proxy.password.empty();
    curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME,
                     proxyCredentials ? proxy.username.c_str() : nullptr);
    curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD,
                     proxyCredentials ? proxy.password.c_str() : nullptr);
}

void CurlHttpClient::Get(const std::string& url) {
    if (busy_) EndTransfer();
    ++request_;
    busy_ = true;
    donePosted_ = false;
    url_ = url;
    body_.clear();
    held_.clear();
    redirects_ = 0;
    header_ = HeaderReport::None;
    UrlHandle parsed = ParseWebUrl(url, nullptr, CURLU_URLENCODE);
    if (!proxyUsable_ || parsed == nullptr || !StartHop(std::move(parsed))) PostDone();
}

void CurlHttpClient::Abort() {
    if (!busy_) {
        observer_.OnRequestDone(slotIndex_);
        return;
    }
    EndTransfer();
    PostDone();
}

// Parses text as an http or https address, relative to base when base is given.
CurlHttpClient::UrlHandle CurlHttpClient::ParseWebUrl(std::string_view text, CURLU* base,
                                                      unsigned flags) {
    if (text.find('\0') != std::string_view::npos) return nullptr;
    UrlHandle url(base != nullptr ? curl_url_dup(base) : curl_url());
    if (url == nullptr) return nullptr;
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), flags) != CURLUE_OK) {
        return nullptr;
    }
    const std::optional<std::string> scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") return nullptr;
    return url;
}

// Sets up and starts one hop. The hop's host comes from the same parsed address that the
// connection uses, so what the hop may carry is decided for the host it really goes to.
bool CurlHttpClient::StartHop(UrlHandle url) {
    if (easy_ == nullptr || url == nullptr) return false;
    const std::string host = UrlPart(url.get(), CURLUPART_HOST).value_or("");
    const bool hasUserName = UrlPart(url.get(), CURLUPART_USER).has_value();
    hopHasCredentials_ = !options_.username.empty() && !hasUserName &&
                         options_.mayReceiveCredentials && options_.mayReceiveCredentials(host);
    challengeAnswered_ = false;
    const bool sendCookie =
        !options_.cookie.empty() && EqualsIgnoringAsciiCase(host, options_.cookieHost);

    curl_easy_setopt(easy_, CURLOPT_CURLU, url.get());
    hopUrl_ = std::move(url);
    if (hopHasCredentials_) {
        curl_easy_setopt(easy_, CURLOPT_USERNAME, options_.username.c_str());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, options_.password.c_str());
        // More than one method: libcurl sends nothing until the server's challenge names one.
        curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    } else {
        curl_easy_setopt(easy_, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, nullptr);
        curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    }
    curl_easy_setopt(easy_, CURLOPT_COOKIE, sendCookie ? options_.cookie.c_str() : nullptr);

    response_ = Response::Open;
    headerBlockEnded_ = false;
    status_ = 0;
    contentType_.clear();
    location_.clear();
    offersKnownAuth_ = false;
    discarded_ = 0;
    if (!multi_.Add(easy_, *this)) return false;
    inMulti_ = true;
    return true;
}

bool CurlHttpClient::FollowRedirect() {
    // Resolved the way libcurl resolves the redirections it follows itself.
    UrlHandle next = ParseWebUrl(location_, hopUrl_.get(), CURLU_URLENCODE | CURLU_ALLOW_SPACE);
    if (next == nullptr) return false;
    ++redirects_;
    return StartHop(std::move(next));
}

std::size_t CurlHttpClient::OnHeaderLine(char* data, std::size_t size, std::size_t count,
                                         void* self) {
    try {
        static_cast<CurlHttpClient*>(self)->ReadHeaderLine({data, size * count});
        return size * count;
    } catch (...) {
        return 0;  // an exception must not cross libcurl; this fails the transfer instead
    }
}

std::size_t CurlHttpClient::OnBodyData(char* data, std::size_t size, std::size_t count,
                                       void* self) {
    try {
        return static_cast<CurlHttpClient*>(self)->ReadBody(data, size * count);
    } catch (...) {
        return 0;
    }
}

void CurlHttpClient::ReadHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A further response within this hop: after an informational one, or the answer to a
        // challenge. Nothing follows the final response's header but trailers.
        if (response_ == Response::Final) return;
        response_ = Response::Open;
        headerBlockEnded_ = false;
        contentType_.clear();
        location_.clear();
        offersKnownAuth_ = false;
        discarded_ = 0;
        return;
    }
    if (headerBlockEnded_) return;  // trailers of a chunked body
    const std::string_view trimmed = TrimAsciiWhitespace(line);
    if (trimmed.empty()) {
        EndHeaderBlock();
        return;
    }
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = TrimAsciiWhitespace(trimmed.substr(0, colon));
    const std::string_view value = TrimAsciiWhitespace(trimmed.substr(colon + 1));
    if (EqualsIgnoringAsciiCase(name, "content-type")) {
        contentType_ = AsciiLowered(value);
    } else if (EqualsIgnoringAsciiCase(name, "location")) {
        location_ = value;
    } else if (EqualsIgnoringAsciiCase(name, "www-authenticate")) {
        offersKnownAuth_ = offersKnownAuth_ || OffersBasicOrDigest(value);
    }
}

void CurlHttpClient::EndHeaderBlock() {
    headerBlockEnded_ = true;
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return;  // informational: the real response follows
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
}

std::size_t CurlHttpClient::ReadBody(const char* data, std::size_t size) {
    switch (response_) {
        case Response::Redirect:
        case Response::Challenge:
            discarded_ += size;
            return discarded_ <= kMaxDiscardedBody ? size : 0;
        case Response::Final:
        case Response::Open:
            break;
    }
    const std::size_t room = bodyCap_ - std::min(bodyCap_, body_.size() + held_.size());
    const std::size_t taken = std::min(room, size);
    // Until the observer has seen the header (and could abort), the body is held aside.
    (header_ == HeaderReport::Pending ? held_ : body_).append(data, taken);
    return taken;  // taking less than was given ends the transfer at the cap
}

void CurlHttpClient::OnTransferDone(CURLcode result) {
    multi_.Remove(easy_);
    inMulti_ = false;
    // A redirection is followed once its header is read, whatever ended its body.
    if (response_ == Response::Redirect) {
        if (!FollowRedirect()) PostDone();
        return;
    }
    if (response_ == Response::Challenge && result == CURLE_OK) {
        // libcurl did not answer the challenge after all: it is the final response (its body
        // was dropped).
        response_ = Response::Final;
        PostHeader();
    }
    PostDone();
}

void CurlHttpClient::EndTransfer() {
    if (inMulti_) {
        multi_.Remove(easy_);
        inMulti_ = false;
    }
    held_.clear();
    if (header_ == HeaderReport::Pending) header_ = HeaderReport::None;
}

void CurlHttpClient::PostHeader() {
    header_ = HeaderReport::Pending;
    events_.Post(this, [this, request = request_] { DeliverHeader(request); });
}

void CurlHttpClient::PostDone() {
    if (donePosted_) return;
    donePosted_ = true;
    events_.Post(this, [this, request = request_] { DeliverDone(request); });
}

void CurlHttpClient::DeliverHeader(std::uint64_t request) {
    if (request != request_ || header_ != HeaderReport::Pending) return;
    header_ = HeaderReport::Delivered;
    observer_.OnHeaderEnd(slotIndex_, static_cast<int>(status_), contentType_);
    // An abort from the observer dropped what was held.
    if (request != request_) return;
    body_.append(held_);
    held_.clear();
}

void CurlHttpClient::DeliverDone(std::uint64_t request) {
    if (request != request_ || !donePosted_) return;
    donePosted_ = false;
    busy_ = false;
    observer_.OnRequestDone(slotIndex_);
}

}  // namespace tolvane
