#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

// What the server answered for a robots.txt, after its redirects.
struct RobotsTxtResponse {
    long status = 0;      // the last response's HTTP status; 0 when none came
    std::string body;     // at most the bodyCap first bytes, after content decoding
    std::string failure;  // why no response came, or why the redirects were not followed
};

// The most redirects followed for a robots.txt (RFC 9309 §2.3.1.2).
inline constexpr long kRobotsTxtRedirects = 5;

// Fetches one robots.txt over HTTP or HTTPS and waits for it, following up to
// kRobotsTxtRedirects redirects; a longer body is cut after bodyCap bytes. This blocks the
// calling thread: it is meant for one-shot commands that have nothing else to do meanwhile, not
// for the event loop of a crawl. A CurlGlobal must exist while it runs.
RobotsTxtResponse FetchRobotsTxt(const std::string& url, const std::string& userAgent,
                                 std::size_t bodyCap);

}  // namespace tolvane
