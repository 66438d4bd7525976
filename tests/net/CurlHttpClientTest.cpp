/*
 * Tests the libcurl-backed HTTP client against local scripted servers (plain HTTP, TLS, HTTP proxy
 * and SOCKS), driving every request through the Qt event loop and recording each observer
 * callback. The fixture owns the curl global state, one scripted server, a recording observer and
 * a factory. NewClient registers each client under a slot number, so the observer can note whether
 * that client was idle when an event arrived. Fetch starts a GET and spins the loop until the
 * slot's completion count rises, and ExpectOneRequest then checks that slot's header-then-done
 * sequence. The cases cover aborts, redirections, credential and cookie scoping, proxies, body
 * caps, the shared memory budget and TLS trust.
 */
#include "net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptedServer.h"
#include "SocksTestServer.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"

namespace tolvane {
namespace {

// The same as the server's --credentials; never printed.
constexpr const char* kSiteUser = "tester";
// Site and proxy credentials differ, so a header carrying the wrong pair can be told apart from
// the right one.
constexpr const char* kSitePassword = "site-secret-1";
constexpr const char* kProxyUser = "proxy-user";
constexpr const char* kProxyPassword = "proxy-secret-2";

// Builds the header value a server would see, the base64 of "user:password" after "Basic ". Tests
// compare it with == inside EXPECT_TRUE so that a failure never prints the password.
std::string BasicAuthorization(const std::string& user, const std::string& password) {
    return "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
}

// Percent-encodes every reserved character, so a whole URL can ride as the to= value of /goto
// without its own ? or & splitting the outer query.
std::string QueryValue(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty string, which the size check in ContentEncodingsAreDecoded
    // then reports.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Whether text holds part, saying both when it does not.
::testing::AssertionResult Holds(const std::string& text, std::string_view part) {
    // On failure the message quotes both strings, so the actual error text shows in the test log.
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

// Runs the event loop until done() holds or the time is up; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;  // lets the loop look at the clock while nothing else happens
    wake.start(5);
    while (!done()) {
        // done() is tested before the deadline, so a condition met in the last round still counts
        // as success. WaitForMoreEvents blocks until some event arrives, and the 5 ms timer makes
        // sure one always does.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for a while, for events that must not come.
void RunFor(int ms) {
    // done() never holds, so this always runs the full time, and the false it returns is dropped.
    RunUntil([] { return false; }, ms);
}

// A snapshot of one observer callback. clientIdle is the client's Idle() at that moment, which
// lets tests require a busy client at the header and an idle one at the completion.
struct ClientEvent {
    enum Kind { kHeader, kDone } kind;
    // The slot index the client was created with; 0 is never used by NewClient's callers.
    int slot = 0;
    int status = 0;
    std::string contentType;
    bool clientIdle = false;
    RequestOutcome outcome;  // of a kDone event
};

using OutcomeKind = RequestOutcome::Kind;

// Gives kinds as names, so EXPECT_STREQ failures show words rather than enum numbers. "?" covers
// any value outside the four cases.
const char* KindName(OutcomeKind kind) {
    switch (kind) {
        case OutcomeKind::Complete:
            return "Complete";
        case OutcomeKind::Aborted:
            return "Aborted";
        case OutcomeKind::Failed:
            return "Failed";
        case OutcomeKind::BodyCapped:
            return "BodyCapped";
    }
    return "?";
}

// Records every callback in order and lets a test act inside one through onHeader and onDone.
// depth_ and deepest reveal whether a callback was delivered while another was still running.
class RecordingObserver : public HttpClientObserver {
  public:
    void OnHeaderEnd(int slotIndex, int status, std::string_view contentType) override {
        // Enter raises depth_ before the hook runs, and the decrement comes after it, so a
        // callback delivered from inside the hook reaches depth 2 and deepest keeps that.
        Enter();
        events.push_back({ClientEvent::kHeader,
                          slotIndex,
                          status,
                          std::string(contentType),
                          IsIdle(slotIndex),
                          {}});
        if (onHeader) onHeader(slotIndex, status, contentType);
        --depth_;
    }

    void OnRequestDone(int slotIndex, const RequestOutcome& outcome) override {
        Enter();
        // A completion carries status 0 in the event itself; its final status is kept in outcome.
        events.push_back({ClientEvent::kDone, slotIndex, 0, {}, IsIdle(slotIndex), outcome});
        if (onDone) onDone(slotIndex);
        --depth_;
    }

    // Copies the slot's events in the order they arrived.
    std::vector<ClientEvent> EventsOf(int slot) const {
        std::vector<ClientEvent> of;
        for (const ClientEvent& event : events) {
            if (event.slot == slot) of.push_back(event);
        }
        return of;
    }

    // The outcome of the slot's last completion.
    RequestOutcome LastOutcome(int slot) const {
        // Scanning from the end finds the latest completion. With none, it records a non-fatal
        // failure and returns a default outcome so that the caller's checks still run.
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if (event->slot == slot && event->kind == ClientEvent::kDone) return event->outcome;
        }
        ADD_FAILURE() << "slot " << slot << " never completed";
        return {};
    }

    int DoneCount(int slot) const {
        int count = 0;
        for (const ClientEvent& event : events) {
            // The bool adds 1 for each completion of the slot and 0 otherwise.
            count += event.slot == slot && event.kind == ClientEvent::kDone;
        }
        return count;
    }

    // Slot to client, filled by NewClient. The tests own the clients; a new client under a used
    // slot replaces the entry.
    std::map<int, HttpClient*> clients;
    std::vector<ClientEvent> events;
    // Hooks called after the event is recorded. They may abort, start the next request or run a
    // nested loop.
    std::function<void(int slot, int status, std::string_view contentType)> onHeader;
    std::function<void(int slot)> onDone;
    int deepest = 0;

  private:
    // Pre-increment, then keep the maximum depth seen.
    void Enter() { deepest = std::max(deepest, ++depth_); }
    bool IsIdle(int slot) const {
        // A slot with no registered client counts as not idle.
        const auto found = clients.find(slot);
        return found != clients.end() && found->second->Idle();
    }

    int depth_ = 0;
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // Every test needs the scripted server, so a server that did not start stops the test here.
    void SetUp() override { ASSERT_TRUE(server_.Running()) << "scripted_server.py did not start"; }

    std::unique_ptr<HttpClient> NewClient(int slot = 1, const HttpClientOptions& options = {},
                                          HttpClientFactory* factory = nullptr) {
        // A test can pass its own factory, one with other caps, budgets or a CA file. Otherwise
        // the fixture's factory_ is used.
        std::unique_ptr<HttpClient> client =
            (factory != nullptr ? factory : &factory_)->CreateClient(slot, observer_);
        // Options are set before the client is handed out, so they already apply to its first Get.
        client->SetOptions(options);
        // Registering lets the observer report the client's Idle() state at each event.
        observer_.clients[slot] = client.get();
        return client;
    }

    // Starts a GET and runs the event loop until its completion.
    bool Fetch(HttpClient& client, const std::string& url, int slot = 1) {
        // Counting from the current total lets Fetch run repeatedly on the same slot.
        const int before = observer_.DoneCount(slot);
        client.Get(url);
        // Get must return with the client busy and no completion yet, so every completion arrives
        // from the event loop.
        EXPECT_FALSE(client.Idle());
        EXPECT_EQ(observer_.DoneCount(slot), before) << "completed inside Get()";
        return RunUntil([&] { return observer_.DoneCount(slot) > before; });
    }

    // Aborts at the header like the engine's header check: a 404 or a type without "text".
    void AbortLikeHeaderCheck(HttpClient& client) {
        // The hook ignores its slot argument, so until it is replaced or cleared it aborts this
        // client for any slot's header.
        observer_.onHeader = [&client](int, int status, std::string_view contentType) {
            // Example: "image/png" and "" both abort, "text/html; charset=utf-8" with 200 passes,
            // and a 404 aborts whatever its type.
            if (status == 404 || contentType.find("text") == std::string_view::npos) {
                client.Abort();
            }
        };
    }

    // The events of the slot's one request: its final header (if expected), then its end with
    // the outcome's kind, the final status (0 without a final header), and a reason unless it
    // completed.
    void ExpectOneRequest(int slot, std::optional<std::pair<int, std::string>> header,
                          OutcomeKind kind = OutcomeKind::Complete) {
        const std::vector<ClientEvent> events = observer_.EventsOf(slot);
        // Two events when a final header is expected, one otherwise. The ASSERT ends only this
        // helper, not the calling test.
        ASSERT_EQ(events.size(), header ? 2u : 1u);
        if (header) {
            EXPECT_EQ(events[0].kind, ClientEvent::kHeader);
            EXPECT_EQ(events[0].status, header->first);
            EXPECT_EQ(events[0].contentType, header->second);
            EXPECT_FALSE(events[0].clientIdle);
        }
        EXPECT_EQ(events.back().kind, ClientEvent::kDone);
        // By the time the completion is delivered, the client must already accept a new request.
        EXPECT_TRUE(events.back().clientIdle) << "not idle when its completion came";
        const RequestOutcome& outcome = events.back().outcome;
        EXPECT_STREQ(KindName(outcome.kind), KindName(kind)) << outcome.error;
        // The outcome repeats the header's status, or 0 when no final header came.
        EXPECT_EQ(outcome.status, header ? header->first : 0);
        // An error text is present exactly when the request did not complete.
        EXPECT_EQ(outcome.error.empty(), kind == OutcomeKind::Complete) << outcome.error;
    }

    CurlGlobal global_;
    ScriptedServer server_;
    RecordingObserver observer_;
    // Declared after global_, so the factory is built from the already-constructed curl global
    // state.
    CurlHttpClientFactory factory_{global_};
};

TEST_F(CurlHttpClientTest, AbortAtHeaderLeavesBodyUnreadAndClientReusable) {
    struct Row {
        const char* name;
        const char* path;
        int status;
        const char* contentType;
    };
    // Bodies of 300000 bytes are larger than a single read, so any body read before the abort
    // would show. "Image/PNG" comes back lower-cased.
    const Row rows[] = {
        {"404 page", "/status?code=404&type=text/html&size=300000", 404, "text/html"},
        {"image", "/status?code=200&type=Image/PNG&size=300000", 200, "image/png"},
        {"no content type", "/status?code=200&size=300000", 200, ""},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh slot per row keeps each row's events apart in the shared observer.
        ++slot;
        auto client = NewClient(slot);
        AbortLikeHeaderCheck(*client);
        ASSERT_TRUE(Fetch(*client, server_.Url(row.path), slot));
        ExpectOneRequest(slot, std::pair{row.status, std::string(row.contentType)},
                         OutcomeKind::Aborted);
        EXPECT_EQ(observer_.LastOutcome(slot).error, "aborted");
        // The abort came from the header callback, before any body byte was stored.
        EXPECT_EQ(client->Body().size(), 0u) << "body read before the header was seen";

        // The next request of the same client gets its own body and nothing of the old one.
        ASSERT_TRUE(Fetch(*client, server_.Url("/ok?tag=after"), slot));
        EXPECT_EQ(client->Body(), "ok after");
        EXPECT_EQ(observer_.LastOutcome(slot).kind, OutcomeKind::Complete);
        // Cleared so the hook stops aborting, since it ignores which slot it sees.
        observer_.onHeader = nullptr;
    }
}

TEST_F(CurlHttpClientTest, FinalResponsesCompleteWithTheirBody) {
    struct Row {
        const char* name;
        const char* path;
        int status;
        const char* contentType;
        const char* body;
    };
    // A 302 without Location is delivered as a final response with its own body rather than
    // followed. The content type is lower-cased, parameters included.
    const Row rows[] = {
        {"500 text page", "/status?code=500&type=text/plain", 500, "text/plain", "status 500"},
        {"content type lower-cased", "/status?code=200&type=Text/HTML;%20Charset=UTF-8", 200,
         "text/html; charset=utf-8", "status 200"},
        {"redirection without Location", "/nolocation", 302, "text/html", "no location here"},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto client = NewClient(++slot);
        AbortLikeHeaderCheck(*client);
        ASSERT_TRUE(Fetch(*client, server_.Url(row.path), slot));
        ExpectOneRequest(slot, std::pair{row.status, std::string(row.contentType)});
        EXPECT_EQ(client->Body(), row.body);
        // Url() gives the address as requested, not the one after any redirection.
        EXPECT_EQ(client->Url(), server_.Url(row.path));
    }
}

TEST_F(CurlHttpClientTest, RequestTargetGoesOnTheWireAsGiven) {
    // Escapes, a raw '%' and an invalid '%zz' must all reach the server byte for byte, neither
    // decoded nor re-encoded.
    const char* targets[] = {
        "/ok?tag=a%26b%3Dc%23d", "/ok?tag=%22q%22%20x", "/ok?tag=a%0Ab%00c",
        "/ok?tag=100%",          "/ok?tag=%zz%2F%25",
    };
    auto client = NewClient();
    for (const char* target : targets) {
        const std::size_t before = server_.Requests().size();
        ASSERT_TRUE(Fetch(*client, server_.Url(target))) << target;
        // Each target must complete. The error is printed only to explain a failure.
        EXPECT_EQ(observer_.LastOutcome(1).kind, OutcomeKind::Complete)
            << target << ": " << observer_.LastOutcome(1).error;
        const auto& requests = server_.Requests(before + 1);
        ASSERT_EQ(requests.size(), before + 1) << target;
        EXPECT_EQ(requests.back().Target(), target);
    }
}

TEST_F(CurlHttpClientTest, RequestCarriesAcceptHeaderEncodingsAndAgent) {
    // An empty agent must leave out User-Agent entirely, while a set one is sent as given.
    for (const std::string agent : {"", "TolvaneTest/1.0"}) {
        SCOPED_TRACE("agent \"" + agent + "\"");
        HttpClientOptions options;
        options.agent = agent;
        auto client = NewClient(1, options);
        const std::size_t before = server_.Requests().size();
        ASSERT_TRUE(Fetch(*client, server_.Url("/ok?tag=h")));
        const auto& requests = server_.Requests(before + 1);
        ASSERT_EQ(requests.size(), before + 1);
        const ReceivedRequest& request = requests.back();
        EXPECT_EQ(request.line, "GET /ok?tag=h HTTP/1.1");
        // A fixed Accept list is sent on every direct request, and the proxy-tunnel test expects
        // it again.
        EXPECT_EQ(request.Header("Accept"),
                  "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
        const std::string encodings = request.Header("Accept-Encoding").value_or("");
        for (const char* encoding : {"gzip", "deflate", "br", "zstd"}) {
            EXPECT_NE(encodings.find(encoding), std::string::npos) << encoding;
        }
        if (agent.empty()) {
            EXPECT_FALSE(request.Header("User-Agent").has_value());
        } else {
            EXPECT_EQ(request.Header("User-Agent"), agent);
        }
        // With no credentials or cookie set, none of these headers may appear.
        for (const char* absent : {"Cookie", "Authorization", "Proxy-Authorization"}) {
            EXPECT_FALSE(request.Header(absent).has_value()) << absent;
        }
    }
}

TEST_F(CurlHttpClientTest, ContentEncodingsAreDecoded) {
    // The macro names a directory at build time, joined to the file name by string literal
    // concatenation.
    const std::string text = ReadFile(TOLVANE_TEST_DATA_DIR "/net/encoded-body.txt");
    ASSERT_GT(text.size(), 1000u);
    int slot = 0;
    for (const char* encoding : {"gzip", "deflate", "br", "zstd"}) {
        SCOPED_TRACE(encoding);
        auto client = NewClient(++slot);
        ASSERT_TRUE(Fetch(*client, server_.Url(std::string("/encoded?enc=") + encoding), slot));
        ExpectOneRequest(slot, std::pair{200, std::string("text/plain")});
        // Compared inside EXPECT_TRUE so that a mismatch prints only the size, not the long body.
        EXPECT_TRUE(client->Body() == text)
            << "decoded body differs, " << client->Body().size() << " bytes";
    }
}

TEST_F(CurlHttpClientTest, AbortDuringSlowBodyKeepsPartialBodyAndCompletesLater) {
    auto client = NewClient();
    client->Get(server_.Url("/slow"));
    // Waits only until the first bytes of the slow body have arrived.
    ASSERT_TRUE(RunUntil([&] { return !client->Body().empty(); }, 5000));
    client->Abort();
    // Aborting a busy client is deferred: it stays busy and reports nothing inside Abort().
    EXPECT_FALSE(client->Idle());
    EXPECT_EQ(observer_.DoneCount(1), 0) << "an aborted busy client completed inside Abort()";
    // Well before the server would end its body.
    ASSERT_TRUE(RunUntil([&] { return observer_.DoneCount(1) == 1; }, 3000));
    EXPECT_EQ(client->Body(), "first part");
    // The short wait catches any second completion before the event list is checked.
    RunFor(100);
    ExpectOneRequest(1, std::pair{200, std::string("text/plain")}, OutcomeKind::Aborted);
}

TEST_F(CurlHttpClientTest, AbortOfIdleClientCompletesBeforeReturning) {
    auto client = NewClient(3);
    // Aborting an idle client reports its completion synchronously, with status 0 since no
    // response exists.
    client->Abort();
    EXPECT_EQ(observer_.DoneCount(3), 1);
    EXPECT_TRUE(client->Idle());
    EXPECT_EQ(observer_.LastOutcome(3).kind, OutcomeKind::Aborted);
    EXPECT_EQ(observer_.LastOutcome(3).status, 0);

    ASSERT_TRUE(Fetch(*client, server_.Url("/ok?tag=kept"), 3));
    ASSERT_EQ(observer_.DoneCount(3), 2);
    // After a completed fetch, Abort again completes inside the call. It keeps the body and
    // reports that body's status, 200.
    client->Abort();
    EXPECT_EQ(observer_.DoneCount(3), 3);
    EXPECT_EQ(client->Body(), "ok kept");
    // The status of the body it holds.
    EXPECT_EQ(observer_.LastOutcome(3).kind, OutcomeKind::Aborted);
    EXPECT_EQ(observer_.LastOutcome(3).status, 200);
    // No late second completion may follow the synchronous one.
    RunFor(50);
    EXPECT_EQ(observer_.DoneCount(3), 3);
}

TEST_F(CurlHttpClientTest, RequestsThatCannotBeMadeCompleteAsFailedWithTheReason) {
    struct Row {
        const char* name;
        std::string url;
        std::string proxyPort;  // with a proxy at the server when not empty
        const char* reason;     // part of the outcome's error
    };
    // Each row fails before or at connection time. The error must name the reason, such as the
    // scheme, the bracket, the port or the refused address.
    const Row rows[] = {
        {"not an address", "not an address", "", "bad address"},
        {"unsupported scheme", "ftp://127.0.0.1/file", "", "unsupported scheme 'ftp'"},
        {"malformed host", "http://[::1/", "", "Bad IPv6 address"},
        {"unclosed bracket", "http://[", "", "Bad IPv6 address"},
        {"port past 65535", "http://127.0.0.1:99999/", "", "Port number"},
        {"refused connection", "http://127.0.0.1:1/", "", "127.0.0.1 port 1"},
        // An IPv6 literal goes to libcurl, which fails to connect rather than the host check
        // refusing it.
        {"IPv6 literal reaches the connection", "http://[::1]:1/", "", "port 1"},
        {"proxy port that is no number", server_.Url("/ok"), "eighty",
         "proxy port 'eighty' is no port number"},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HttpClientOptions options;
        // Host, then port, with empty user and password. A port text that is no number fails the
        // request before connecting.
        if (!row.proxyPort.empty()) options.proxy = {"127.0.0.1", row.proxyPort, "", ""};
        auto client = NewClient(++slot, options);
        ASSERT_TRUE(Fetch(*client, row.url, slot));
        ExpectOneRequest(slot, std::nullopt, OutcomeKind::Failed);
        EXPECT_TRUE(Holds(observer_.LastOutcome(slot).error, row.reason));
        EXPECT_EQ(client->Body(), "");
        EXPECT_EQ(client->Url(), row.url);
    }
    // None of the rows may have reached the scripted server.
    EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(CurlHttpClientTest, FollowsFiveRedirectionsAndReportsTheSixth) {
    struct Row {
        int redirections;
        int status;
        const char* contentType;
        const char* body;
    };
    // The chain uses 301, 302, 303, 307 and 308 and every form of Location: absolute, absolute
    // path, relative path and scheme-relative.
    const Row rows[] = {
        {1, 200, "text/plain", "arrived"},
        {5, 200, "text/plain", "arrived"},
        {6, 302, "text/html", "redirect, 1 left"},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.redirections) + " redirections");
        auto client = NewClient(++slot);
        AbortLikeHeaderCheck(*client);
        const std::size_t before = server_.Requests().size();
        const std::string url = server_.Url("/redirect?left=" + std::to_string(row.redirections));
        ASSERT_TRUE(Fetch(*client, url, slot));
        ExpectOneRequest(slot, std::pair{row.status, std::string(row.contentType)});
        EXPECT_EQ(client->Body(), row.body);
        EXPECT_EQ(client->Url(), url);

        // Example: 6 redirections give 5 followed hops plus the start, so 6 requests, and left=
        // runs from 6 down to 1.
        const int followed = std::min(row.redirections, 5);
        const auto& requests = server_.Requests(before + followed + 1);
        ASSERT_EQ(requests.size(), before + followed + 1);
        for (int hop = 0; hop <= followed; ++hop) {
            EXPECT_EQ(requests[before + hop].Target(),
                      "/redirect?left=" + std::to_string(row.redirections - hop));
        }
    }
}

TEST_F(CurlHttpClientTest, RedirectionToUnusableLocationFails) {
    int slot = 0;
    // Schemes other than http(s), and an address with no host, cannot be followed.
    for (const char* location : {"ftp://127.0.0.1/file", "mailto:someone@example.com", "http://"}) {
        SCOPED_TRACE(location);
        auto client = NewClient(++slot);
        const std::size_t before = server_.Requests().size();
        ASSERT_TRUE(Fetch(*client, server_.Url("/goto?to=" + QueryValue(location)), slot));
        ExpectOneRequest(slot, std::nullopt, OutcomeKind::Failed);
        EXPECT_TRUE(Holds(observer_.LastOutcome(slot).error,
                          std::string("redirection to '") + location + "'"));
        EXPECT_EQ(client->Body(), "");
        // Only the /goto request itself reached the server; the unusable redirection was not
        // followed.
        EXPECT_EQ(server_.Requests(before + 1).size(), before + 1);
    }
}

TEST_F(CurlHttpClientTest, CredentialsAndCookieGoOnlyToTheirHosts) {
    enum Auth { kNone, kOurs, kOther };
    struct Hop {
        const char* host;
        bool cookie;
        Auth auth;
    };
    struct Row {
        const char* name;
        std::string url;
        std::string cookieHost;
        std::string password;
        int status;
        const char* body;
        std::vector<Hop> hops;
    };
    const std::string other = server_.Url("/protected", "localhost");
    const std::string allowed = server_.Url("/protected");
    // Each hop lists the Host a request went to, whether it carried the cookie, and which
    // Authorization it carried: none, our Basic one, or some other (the Digest answer, or the one
    // for a user name in the address).
    const Row rows[] = {
        {"challenge of the allowed host answered",
         allowed,
         "127.0.0.1",
         kSitePassword,
         200,
         "welcome",
         {{"127.0.0.1", true, kNone}, {"127.0.0.1", true, kOurs}}},
        {"wrong password answered once",
         allowed,
         "127.0.0.1",
         "wrong-password",
         401,
         "denied",
         {{"127.0.0.1", true, kNone}, {"127.0.0.1", true, kOurs}}},
        {"digest challenge answered",
         server_.Url("/digest"),
         "127.0.0.1",
         kSitePassword,
         200,
         "welcome, digest",
         {{"127.0.0.1", true, kNone}, {"127.0.0.1", true, kOther}}},
        {"redirection to another host carries neither",
         server_.Url("/goto?to=" + QueryValue(other)),
         "127.0.0.1",
         kSitePassword,
         401,
         "denied",
         {{"127.0.0.1", true, kNone}, {"localhost", false, kNone}}},
        {"redirection back to the allowed host carries both",
         server_.Url("/goto?to=" + QueryValue(allowed), "localhost"),
         "127.0.0.1",
         kSitePassword,
         200,
         "welcome",
         {{"localhost", false, kNone}, {"127.0.0.1", true, kNone}, {"127.0.0.1", true, kOurs}}},
        {"redirection to an address with a user name carries only that user's",
         server_.Url("/goto?to=" + QueryValue(server_.Url("/protected", "someone@127.0.0.1"))),
         "127.0.0.1",
         kSitePassword,
         401,
         "denied",
         {{"127.0.0.1", true, kNone}, {"127.0.0.1", true, kOther}}},
        {"cookie host compared without letter case",
         server_.Url("/ok?tag=c", "localhost"),
         "LOCALHOST",
         kSitePassword,
         200,
         "ok c",
         {{"localhost", true, kNone}}},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HttpClientOptions options;
        options.username = kSiteUser;
        options.password = row.password;
        options.mayReceiveCredentials = [port = server_.Port()](const RequestOrigin& origin) {
            return origin.host == "127.0.0.1" && origin.port == port;
        };
        options.cookie = "session=abc123";
        // The cookie goes only to requests whose host matches cookieHost.
        options.cookieHost = row.cookieHost;
        auto client = NewClient(++slot, options);
        AbortLikeHeaderCheck(*client);
        const std::size_t before = server_.Requests().size();
        ASSERT_TRUE(Fetch(*client, row.url, slot));
        // The 401 "denied" page is HTML, while every other body in these rows is plain text.
        ExpectOneRequest(slot, std::pair{row.status, std::string(row.body == std::string("denied")
                                                                     ? "text/html"
                                                                     : "text/plain")});
        EXPECT_EQ(client->Body(), row.body);

        const auto& requests = server_.Requests(before + row.hops.size());
        ASSERT_EQ(requests.size(), before + row.hops.size());
        // "wrong password answered once" shows a failed answer is not retried: one challenge, one
        // answer, then the 401 is delivered.
        const std::string ours = BasicAuthorization(kSiteUser, row.password);
        for (std::size_t i = 0; i < row.hops.size(); ++i) {
            SCOPED_TRACE("hop " + std::to_string(i + 1));
            const ReceivedRequest& request = requests[before + i];
            const Hop& hop = row.hops[i];
            EXPECT_EQ(request.Header("Host"),
                      std::string(hop.host) + ":" + std::to_string(server_.Port()));
            if (hop.cookie) {
                EXPECT_EQ(request.Header("Cookie"), "session=abc123");
            } else {
                EXPECT_FALSE(request.Header("Cookie").has_value());
            }
            // Compared without printing: the header holds a password.
            const std::optional<std::string> authorization = request.Header("Authorization");
            EXPECT_EQ(authorization.has_value(), hop.auth != kNone) << "Authorization presence";
            // Presence and identity are checked apart, so a Digest answer counts as present but
            // not ours.
            EXPECT_EQ(authorization == ours, hop.auth == kOurs) << "Authorization holds ours";
        }
    }
}

// The site credentials belong to the starting address's origin: after the start page's
// challenge has been answered, a redirection to another port of the same host carries none,
// while the cookie, which belongs to the host, goes to both ports.
TEST_F(CurlHttpClientTest, CredentialsGoOnlyToTheirOriginNotToAnotherPortOfItsHost) {
    ScriptedServer otherPort;
    ASSERT_TRUE(otherPort.Running());
    HttpClientOptions options;
    options.username = kSiteUser;
    options.password = kSitePassword;
    const int allowedPort = server_.Port();
    // The origin here includes the scheme as well as host and port.
    options.mayReceiveCredentials = [allowedPort](const RequestOrigin& origin) {
        return origin.scheme == "http" && origin.host == "127.0.0.1" && origin.port == allowedPort;
    };
    options.cookie = "session=abc123";
    options.cookieHost = "127.0.0.1";
    auto client = NewClient(1, options);
    const std::string elsewhere = otherPort.Url("/protected");
    ASSERT_TRUE(Fetch(*client, server_.Url("/protected-goto?to=" + QueryValue(elsewhere))));
    ExpectOneRequest(1, std::pair{401, std::string("text/html")});
    EXPECT_EQ(client->Body(), "denied");

    // The start page was asked twice: first without credentials, then answering the challenge.
    const auto& start = server_.Requests(2);
    ASSERT_EQ(start.size(), 2u);
    EXPECT_FALSE(start[0].Header("Authorization").has_value());
    EXPECT_TRUE(start[1].Header("Authorization") == BasicAuthorization(kSiteUser, kSitePassword))
        << "the start page's challenge was not answered";
    // The second server saw a single request, the redirected one, without Authorization.
    const auto& redirected = otherPort.Requests(1);
    ASSERT_EQ(redirected.size(), 1u);
    EXPECT_EQ(redirected[0].Target(), "/protected");
    EXPECT_FALSE(redirected[0].Header("Authorization").has_value())
        << "the other port got an Authorization header";
    for (const ReceivedRequest& request : {start[0], start[1], redirected[0]}) {
        EXPECT_EQ(request.Header("Cookie"), "session=abc123");
    }
}

// Link admission judges an address by the host our splitter reads; libcurl must not read another
// one. Each row names localhost (the server of this test) to our splitter; a request that went
// where libcurl reads would reach the other server.
TEST_F(CurlHttpClientTest, AddressIsFetchedOnlyFromTheHostLinkAdmissionJudged) {
    ScriptedServer other;
    ASSERT_TRUE(other.Running());
    const std::string port = std::to_string(server_.Port());
    const std::string otherPort = std::to_string(other.Port());
    struct Row {
        const char* name;
        std::string url;
        const char* reason;  // part of the outcome's error; empty when the page is fetched
    };
    // Each row writes an address where a user part, an escaped character or a query could make the
    // two readings differ. Only a case difference in the host name is accepted.
    const Row rows[] = {
        // As a page writes it: http://localhost:P%40127.0.0.1:Q/..., decoded before the fetch.
        {"escaped @ before the other host",
         "http://localhost:" + port + "@127.0.0.1:" + otherPort + "/ok?tag=at", "user information"},
        {"? before @", "http://127.0.0.1:" + otherPort + "?@localhost:" + port + "/ok?tag=query",
         "names the host 'localhost' to link admission but '127.0.0.1' to libcurl"},
        {"user name alone", "http://someone@localhost:" + port + "/ok?tag=user",
         "user information"},
        // Handed on undecoded, as decoding would end the host early.
        {"escaped / in the host", "http://127.0.0.1%2F.localhost:" + port + "/ok?tag=slash",
         "bad address"},
        {"host in other letter case", "http://LocalHost:" + port + "/ok?tag=case", ""},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto client = NewClient(++slot);
        ASSERT_TRUE(Fetch(*client, row.url, slot));
        const RequestOutcome outcome = observer_.LastOutcome(slot);
        // An empty reason marks the one row expected to succeed.
        if (*row.reason == '\0') {
            EXPECT_STREQ(KindName(outcome.kind), "Complete") << outcome.error;
            EXPECT_EQ(client->Body(), "ok case");
        } else {
            EXPECT_STREQ(KindName(outcome.kind), "Failed");
            EXPECT_TRUE(Holds(outcome.error, row.reason));
            EXPECT_EQ(client->Body(), "");
        }
    }
    // Only the case row reached this test's server.
    const auto& requests = server_.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Target(), "/ok?tag=case");
    // Gives any misdirected request time to reach the other server before it is counted.
    RunFor(100);
    EXPECT_EQ(other.Requests().size(), 0u) << "the other server was asked";
}

TEST_F(CurlHttpClientTest, ProxyCredentialsGoOnlyToTheProxy) {
    ScriptedServer proxy;
    ASSERT_TRUE(proxy.Running());
    HttpClientOptions options;
    options.proxy = {"127.0.0.1", std::to_string(proxy.Port()), kProxyUser, kProxyPassword};
    auto proxied = NewClient(1, options);
    const std::string url = server_.Url("/ok?tag=proxied", "localhost");
    ASSERT_TRUE(Fetch(*proxied, url, 1));
    EXPECT_EQ(proxied->Body(), "ok proxied");  // the proxy answers itself
    const auto& proxyRequests = proxy.Requests(1);
    ASSERT_EQ(proxyRequests.size(), 1u);
    // An HTTP proxy receives the absolute URL as the request target.
    EXPECT_EQ(proxyRequests[0].Target(), url);
    EXPECT_TRUE(proxyRequests[0].Header("Proxy-Authorization") ==
                BasicAuthorization(kProxyUser, kProxyPassword))
        << "the proxy did not get the proxy credentials";

    // With no proxy host the proxy credentials stay unused, however they are set.
    options.proxy.host.clear();
    auto direct = NewClient(2, options);
    ASSERT_TRUE(Fetch(*direct, server_.Url("/ok?tag=direct"), 2));
    EXPECT_EQ(direct->Body(), "ok direct");
    const auto& requests = server_.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].Header("Proxy-Authorization").has_value());
    // The proxy still has only the one request it got through the first client.
    EXPECT_EQ(proxy.Requests().size(), 1u);
}

// Example: Pattern(20) is the 16-character unit followed by its first four characters. Reserving
// one extra unit covers the last append before the cut.
std::string Pattern(std::size_t size) {
    const std::string unit = "0123456789abcdef";
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.resize(size);
    return text;
}

// Read at the completion, as the engine reads it: afterwards a client lets go of a large body.
TEST_F(CurlHttpClientTest, BodyIsCappedAt32MiBAfterDecodingAndLetGoAfterItsCompletion) {
    // 32 MiB, which is 33554432 bytes, the number the error text names.
    const std::size_t cap = std::size_t{32} * 1024 * 1024;
    const std::string expected = Pattern(cap);
    std::size_t sizeAtCompletion = 0;
    bool startAtCompletion = false;
    int slot = 0;
    // 33 MiB plain, and 40 MiB gzipped, which exceeds the cap only once decoded.
    for (const char* path : {"/big?size=34603008", "/big?size=41943040&gzip=1"}) {
        SCOPED_TRACE(path);
        auto client = NewClient(++slot);
        // The body is read inside the completion callback, because afterwards the client lets a
        // large body go.
        observer_.onDone = [&](int) {
            sizeAtCompletion = client->Body().size();
            startAtCompletion = client->Body() == expected;
        };
        ASSERT_TRUE(Fetch(*client, server_.Url(path), slot));
        ExpectOneRequest(slot, std::pair{200, std::string("text/plain")}, OutcomeKind::BodyCapped);
        EXPECT_TRUE(Holds(observer_.LastOutcome(slot).error, "cap of 33554432 bytes"));
        EXPECT_EQ(sizeAtCompletion, cap);
        EXPECT_TRUE(startAtCompletion) << "the kept body is not the body's start";
        // The buffer must shrink back to no more than the default own memory.
        EXPECT_LE(client->Body().capacity(), kDefaultOwnBodyMemory) << "the buffer stayed grown";
        // Nothing of the factory's shared budget stays in use after delivery.
        EXPECT_EQ(factory_.Budget().InUse(), 0u);
    }
}

// Two clients share the budget: while one holds 200,000 bytes of a page still arriving, the
// other's page is cut where the budget ran out, and still delivered; once both pages have been
// delivered the memory is back, and the same page arrives whole.
TEST_F(CurlHttpClientTest, SharedBudgetCutsABodyThatWouldExceedItAndComesBackAfterDelivery) {
    // Each client holds 64 KiB of its own, and beyond that draws on 256 KiB (262144 bytes) shared
    // by the factory's clients.
    constexpr std::size_t kOwn = 64 * 1024;
    constexpr std::size_t kShared = 256 * 1024;
    CurlHttpClientFactory budgeted(
        global_,
        {.caFile = {}, .bodyCap = 1024 * 1024, .sharedBodyBudget = kShared, .ownBodyMemory = kOwn});
    auto slow = NewClient(1, {}, &budgeted);
    auto fast = NewClient(2, {}, &budgeted);
    std::string fastBody;
    observer_.onDone = [&](int slot) {
        if (slot == 2) fastBody = fast->Body();
    };
    slow->Get(server_.Url("/slow?size=200000"));
    ASSERT_TRUE(RunUntil([&] { return slow->Body().size() == 200000; }, 5000));
    // Of slow's 200000 bytes, at least 134464 must come from the shared budget, since only 65536
    // are its own.
    EXPECT_GT(budgeted.Budget().InUse(), 200000 - kOwn);

    // With that much shared memory in use, fast can hold its 65536 own bytes plus at most 127680
    // shared, short of the 300000.
    const std::string page = Pattern(300000);
    ASSERT_TRUE(Fetch(*fast, server_.Url("/big?size=300000"), 2));
    const RequestOutcome cut = observer_.LastOutcome(2);
    EXPECT_STREQ(KindName(cut.kind), "BodyCapped");
    EXPECT_EQ(cut.status, 200);
    EXPECT_TRUE(Holds(cut.error, "shared limit of 262144 bytes"));
    EXPECT_GE(fastBody.size(), kOwn);
    EXPECT_LT(fastBody.size(), page.size());
    // The kept part must be the start of the page, cut and not scrambled.
    EXPECT_TRUE(page.starts_with(fastBody)) << "the kept body is not the page's start";
    EXPECT_LE(budgeted.Budget().InUse(), kShared);

    // Aborting slow releases its share, so the budget falls back to zero once it completes.
    slow->Abort();
    ASSERT_TRUE(RunUntil([&] { return observer_.DoneCount(1) == 1; }));
    EXPECT_EQ(budgeted.Budget().InUse(), 0u);
    ASSERT_TRUE(Fetch(*fast, server_.Url("/big?size=300000"), 2));
    EXPECT_STREQ(KindName(observer_.LastOutcome(2).kind), "Complete");
    // fastBody is refreshed by onDone at each of fast's completions.
    EXPECT_TRUE(fastBody == page) << fastBody.size() << " bytes";
    EXPECT_EQ(budgeted.Budget().InUse(), 0u);
}

TEST_F(CurlHttpClientTest, BodyCapCountsEveryByte) {
    CurlHttpClientFactory smallCap(global_, {.caFile = {}, .bodyCap = 1000});
    int slot = 0;
    // Around the cap of 1000: 999 and 1000 complete whole, while 1001 and 100000 are cut to
    // exactly 1000 bytes.
    for (std::size_t size : {999u, 1000u, 1001u, 100000u}) {
        SCOPED_TRACE(size);
        auto client = NewClient(++slot, {}, &smallCap);
        ASSERT_TRUE(Fetch(*client, server_.Url("/big?size=" + std::to_string(size)), slot));
        ExpectOneRequest(slot, std::pair{200, std::string("text/plain")},
                         size > 1000 ? OutcomeKind::BodyCapped : OutcomeKind::Complete);
        EXPECT_EQ(client->Body(), Pattern(std::min<std::size_t>(size, 1000)));
    }
}

TEST_F(CurlHttpClientTest, BrokenTransfersKeepTheBodyReceived) {
    struct Row {
        const char* name;
        const char* path;
        const char* body;
        const char* reason;  // part of the outcome's error
    };
    // Both transfers break after a 200 header. The bytes already received are kept, and the error
    // names the break.
    const Row rows[] = {
        {"connection reset in mid-body", "/reset", "partial body before reset",
         "Connection reset by peer"},
        {"malformed chunked encoding", "/badchunk", "hello", "chunk"},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto client = NewClient(++slot);
        ASSERT_TRUE(Fetch(*client, server_.Url(row.path), slot));
        ExpectOneRequest(slot, std::pair{200, std::string("text/plain")}, OutcomeKind::Failed);
        EXPECT_TRUE(Holds(observer_.LastOutcome(slot).error, row.reason));
        // The body holds exactly the bytes sent before the break.
        EXPECT_EQ(client->Body(), row.body);
    }
}

// A self-signed certificate for localhost and 127.0.0.1, made for one test.
class TestCertificate {
  public:
    // Output is merged so that Output() shows openssl's errors when Made() is false. Key() and
    // Cert() work here because directory_ is constructed before openssl_.
    TestCertificate() {
        openssl_.setProcessChannelMode(QProcess::MergedChannels);
        openssl_.start(
            TOLVANE_OPENSSL,
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/CN=localhost", "-addext",
             "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", Key(), "-out", Cert()});
        // Made only when the temporary directory exists and openssl exits normally with code 0
        // within 20 seconds.
        made_ = directory_.isValid() && openssl_.waitForFinished(20000) &&
                openssl_.exitStatus() == QProcess::NormalExit && openssl_.exitCode() == 0;
    }

    bool Made() const { return made_; }
    std::string Output() { return openssl_.readAll().toStdString(); }
    QString Cert() const { return directory_.filePath("cert.pem"); }
    QString Key() const { return directory_.filePath("key.pem"); }

  private:
    QTemporaryDir directory_;
    QProcess openssl_;
    bool made_ = false;
};

TEST_F(CurlHttpClientTest, HttpsNeedsATrustedCertificate) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Made()) << certificate.Output();
    const QString cert = certificate.Cert();
    // The server presents the certificate made just above.
    ScriptedServer tlsServer({"--tls", cert, certificate.Key()});
    ASSERT_TRUE(tlsServer.Running());

    // This factory trusts the test certificate as its CA file; the fixture's default factory does
    // not.
    CurlHttpClientFactory trusting(global_, {.caFile = cert.toStdString()});
    auto client = NewClient(1, {}, &trusting);
    ASSERT_TRUE(Fetch(*client, tlsServer.Url("/ok?tag=tls", "localhost", "https"), 1));
    ExpectOneRequest(1, std::pair{200, std::string("text/plain")});
    EXPECT_EQ(client->Body(), "ok tls");

    auto untrusting = NewClient(2);
    // The default factory rejects the self-signed certificate, so the request fails before any
    // HTTP exchange.
    ASSERT_TRUE(Fetch(*untrusting, tlsServer.Url("/ok?tag=tls", "127.0.0.1", "https"), 2));
    ExpectOneRequest(2, std::nullopt, OutcomeKind::Failed);
    EXPECT_TRUE(Holds(observer_.LastOutcome(2).error, "certificate"));
    EXPECT_EQ(untrusting->Body(), "");
    // Only the trusted request reached the TLS server.
    EXPECT_EQ(tlsServer.Requests(1).size(), 1u);
}

// Through a proxy's tunnel the proxy gets the proxy credentials and nothing of the request's
// own headers; the server gets those and not the proxy credentials.
TEST_F(CurlHttpClientTest, ProxyTunnelCarriesOnlyTheProxyCredentials) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Made()) << certificate.Output();
    ScriptedServer tlsServer({"--tls", certificate.Cert(), certificate.Key()});
    ScriptedServer proxy;
    ASSERT_TRUE(tlsServer.Running() && proxy.Running());
    CurlHttpClientFactory trusting(global_, {.caFile = certificate.Cert().toStdString()});
    HttpClientOptions options;
    options.proxy = {"127.0.0.1", std::to_string(proxy.Port()), kProxyUser, kProxyPassword};
    options.cookie = "session=abc123";
    options.cookieHost = "localhost";
    auto client = NewClient(1, options, &trusting);
    // For https through an HTTP proxy, the proxy sees only a CONNECT, and the request itself
    // travels inside the tunnel.
    ASSERT_TRUE(Fetch(*client, tlsServer.Url("/ok?tag=tunnel", "localhost", "https")));
    EXPECT_EQ(client->Body(), "ok tunnel");

    const auto& tunnels = proxy.Requests(1);
    ASSERT_EQ(tunnels.size(), 1u);
    EXPECT_EQ(tunnels[0].line,
              "CONNECT localhost:" + std::to_string(tlsServer.Port()) + " HTTP/1.1");
    EXPECT_TRUE(tunnels[0].Header("Proxy-Authorization") ==
                BasicAuthorization(kProxyUser, kProxyPassword))
        << "the proxy did not get the proxy credentials";
    // None of the request's own headers may appear on the CONNECT.
    for (const char* absent : {"Cookie", "Accept", "Authorization"}) {
        EXPECT_FALSE(tunnels[0].Header(absent).has_value()) << absent;
    }
    const auto& requests = tlsServer.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Cookie"), "session=abc123");
    EXPECT_EQ(requests[0].Header("Accept"),
              "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_FALSE(requests[0].Header("Proxy-Authorization").has_value());
}

// A SOCKS proxy named by the scheme of the proxy host carries the request to the server: the
// proxy sees a CONNECT to the host name (socks5h, socks4a) or to the address this side resolved
// (socks5, socks4), and the server gets the request as a direct one.
TEST_F(CurlHttpClientTest, SocksProxiesCarryTheRequestToTheServer) {
    struct Row {
        const char* name;
        const char* proxyHost;
        const char* urlHost;
        const char* connect;  // the proxy's log line without its number and port
    };
    // socks5h and socks4a hand the proxy the host name. socks5 is given an address, and socks4
    // resolves localhost itself, so both proxies log 127.0.0.1.
    const Row rows[] = {
        {"socks5h", "socks5h://127.0.0.1", "localhost", "socks5 domain localhost"},
        {"socks4a", "socks4a://127.0.0.1", "localhost", "socks4a domain localhost"},
        {"socks5", "socks5://127.0.0.1", "127.0.0.1", "socks5 ipv4 127.0.0.1"},
        {"socks4", "socks4://127.0.0.1", "localhost", "socks4 ipv4 127.0.0.1"},
        {"scheme in capitals", "SOCKS5H://127.0.0.1", "localhost", "socks5 domain localhost"},
    };
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh SOCKS server per row keeps its log to this row's one connection.
        SocksTestServer socks;
        ASSERT_TRUE(socks.Running()) << "socks_server.py did not start";
        HttpClientOptions options;
        options.proxy = {row.proxyHost, std::to_string(socks.Port()), "", ""};
        auto client = NewClient(++slot, options);
        const std::string tag = "socks" + std::to_string(slot);
        ASSERT_TRUE(Fetch(*client, server_.Url("/ok?tag=" + tag, row.urlHost), slot));
        ExpectOneRequest(slot, std::pair{200, std::string("text/plain")});
        EXPECT_EQ(client->Body(), "ok " + tag);
        EXPECT_EQ(socks.Log(), std::vector<std::string>{"1 " + std::string(row.connect) + " " +
                                                        std::to_string(server_.Port())});
        // Each row adds one request to the shared server, so row n expects n in total.
        const auto& requests = server_.Requests(static_cast<std::size_t>(slot));
        ASSERT_EQ(requests.size(), static_cast<std::size_t>(slot));
        EXPECT_EQ(requests.back().Target(), "/ok?tag=" + tag);
    }
}

TEST_F(CurlHttpClientTest, RequestThatTheSocksProxyCannotConnectFailsWithTheReason) {
    SocksTestServer socks;
    ASSERT_TRUE(socks.Running()) << "socks_server.py did not start";
    HttpClientOptions options;
    options.proxy = {"socks5h://127.0.0.1", std::to_string(socks.Port()), "", ""};
    auto client = NewClient(1, options);
    // Nothing listens at port 1, so the proxy's connection is refused.
    ASSERT_TRUE(Fetch(*client, "http://localhost:1/"));
    ExpectOneRequest(1, std::nullopt, OutcomeKind::Failed);
    EXPECT_TRUE(Holds(observer_.LastOutcome(1).error, "SOCKS5"));
    const std::vector<std::string> log = socks.Log();
    // One line for the CONNECT asked, one for the refusal.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "1 socks5 domain localhost 1");
    EXPECT_TRUE(Holds(log[1], "1 refused cannot connect"));
}

// A scheme prefix that names no proxy kind fails every request, and no proxy or server is asked.
TEST_F(CurlHttpClientTest, ProxyOfUnknownSchemeFailsEveryRequestWithoutConnecting) {
    struct Row {
        const char* proxyHost;
        const char* reason;  // part of the outcome's error
    };
    // Any scheme other than socks4, socks4a, socks5, socks5h and http is refused, including https,
    // as is a scheme with no host after it.
    const Row rows[] = {
        {"ftp://127.0.0.1", "the proxy 'ftp://127.0.0.1' starts with the unknown scheme 'ftp://'"},
        {"https://127.0.0.1", "unknown scheme 'https://'"},
        {"socks6://127.0.0.1", "unknown scheme 'socks6://'"},
        {"://127.0.0.1", "unknown scheme '://'"},
        {"socks5h://", "the proxy 'socks5h://' names no host after its scheme"},
    };
    SocksTestServer socks;
    ASSERT_TRUE(socks.Running()) << "socks_server.py did not start";
    int slot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proxyHost);
        HttpClientOptions options;
        options.proxy = {row.proxyHost, std::to_string(socks.Port()), "", ""};
        auto client = NewClient(++slot, options);
        ASSERT_TRUE(Fetch(*client, server_.Url("/ok"), slot));
        ExpectOneRequest(slot, std::nullopt, OutcomeKind::Failed);
        EXPECT_TRUE(Holds(observer_.LastOutcome(slot).error, row.reason));
    }
    // Waits for any stray connection before checking that neither server was reached.
    RunFor(100);
    EXPECT_TRUE(socks.Log().empty());
    EXPECT_EQ(server_.Requests().size(), 0u);
}

// "http://" in front of the host is the HTTP proxy that a host alone is.
TEST_F(CurlHttpClientTest, HttpSchemePrefixNamesAnHttpProxy) {
    ScriptedServer proxy;
    ASSERT_TRUE(proxy.Running());
    HttpClientOptions options;
    options.proxy = {"http://127.0.0.1", std::to_string(proxy.Port()), "", ""};
    auto client = NewClient(1, options);
    const std::string url = server_.Url("/ok?tag=proxied", "localhost");
    ASSERT_TRUE(Fetch(*client, url));
    EXPECT_EQ(client->Body(), "ok proxied");
    const auto& proxyRequests = proxy.Requests(1);
    ASSERT_EQ(proxyRequests.size(), 1u);
    EXPECT_EQ(proxyRequests[0].Target(), url);
    // The request went to the proxy only; the target server was not asked directly.
    EXPECT_EQ(server_.Requests().size(), 0u);
}

// Thirty clients, each starting its next request from its completion, while the observer runs
// nested event loops: events never nest, and the clients keep their connections.
TEST_F(CurlHttpClientTest, ManyClientsCompleteOneAtATimeOverKeptConnections) {
    constexpr int kClients = 30;
    constexpr int kRequestsEach = 10;
    std::vector<std::unique_ptr<HttpClient>> clients;
    std::map<int, int> started;
    std::map<int, int> wrongBodies;
    for (int slot = 1; slot <= kClients; ++slot)
        clients.push_back(NewClient(slot));
    const auto urlOf = [&](int slot) {
        return server_.Url("/ok?tag=" + std::to_string(slot) + "-" + std::to_string(started[slot]));
    };
    // Nested loops in both hooks: if the client delivered events from inside them, depth would
    // exceed 1.
    observer_.onHeader = [](int, int, std::string_view) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    observer_.onDone = [&](int slot) {
        HttpClient& client = *clients[slot - 1];
        const std::string expected =
            "ok " + std::to_string(slot) + "-" + std::to_string(started[slot]);
        // Counts each completion whose body is not the one its own request asked for.
        wrongBodies[slot] += client.Body() != expected;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (started[slot] < kRequestsEach) {
            ++started[slot];
            // Starting the next request from inside the completion callback, up to ten per client.
            client.Get(urlOf(slot));
        }
    };
    for (int slot = 1; slot <= kClients; ++slot) {
        started[slot] = 1;
        clients[slot - 1]->Get(urlOf(slot));
    }
    // Each request gives a header and a completion, so 2 × 30 × 10 = 600 events in all.
    ASSERT_TRUE(RunUntil(
        [&] { return observer_.events.size() == std::size_t{2 * kClients * kRequestsEach}; },
        30000));
    EXPECT_EQ(observer_.deepest, 1) << "an event was delivered inside another";
    for (int slot = 1; slot <= kClients; ++slot) {
        EXPECT_EQ(observer_.DoneCount(slot), kRequestsEach) << "slot " << slot;
        EXPECT_EQ(wrongBodies[slot], 0) << "slot " << slot;
    }
    for (const ClientEvent& event : observer_.events) {
        // Busy at every header, idle at every completion.
        EXPECT_EQ(event.clientIdle, event.kind == ClientEvent::kDone);
    }
    std::set<int> connections;
    const auto& requests = server_.Requests(kClients * kRequestsEach);
    ASSERT_EQ(requests.size(), std::size_t{kClients * kRequestsEach});
    for (const ReceivedRequest& request : requests)
        connections.insert(request.connection);
    // 300 requests spread over at most 30 connections means each client kept its connection for
    // its later requests.
    EXPECT_LE(connections.size(), std::size_t{kClients});
}

}  // namespace
}  // namespace tolvane
