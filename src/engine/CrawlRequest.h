#pragma once

#include <string>

namespace tolvane {

// What a request fetches: a page of the crawl, or a file the gates read about a site. A file
// whose search was replaced before it arrived is Stale and read by no one.
enum class FetchKind { Page, RobotsTxt, Sitemap, Stale };

// One request of a crawl: made when it leaves the queue (or the list of files about sites) and
// carried by the slot that fetches it until it completes. Whatever belongs to the request and
// not to the download lives here, so that a slot is only a reusable client.
struct CrawlRequest {
    FetchKind kind = FetchKind::Page;
    int depth = 0;
    // The address as the queue holds it (see SlotPool::KeyOf); the client fetches
    // RequestAddress of the address it stands for.
    std::string address;
    // The host the request counts against at the pace gate (see HostPace); empty when the crawl
    // is not gated.
    std::string host;
    // How often the address was answered "busy" before this request (see RetryGate).
    int attempt = 0;
    // The server answered "busy" (429 or 503) with this Retry-After value; the request was cut
    // off at its header to be tried again.
    bool busyAnswer = false;
    std::string retryAfter;
    // A file about a site: the robots.txt address of that site. A sitemap: 1 when an index
    // named it.
    std::string site;
    int nesting = 0;
};

}  // namespace tolvane
