#pragma once

#include <deque>
#include <optional>

#include "analysis/links/LinkQueue.h"
#include "engine/CrawlRequest.h"

namespace tolvane {

// The files about sites a gated crawl fetches besides its pages (each origin's robots.txt, the
// starting sites' sitemaps), in the order they were asked for. They go before the pages.
class SiteFiles {
  public:
    void Clear() { files_.clear(); }
    bool Empty() const { return files_.empty(); }
    // Asks for a file; `file.address` is its address as written.
    void Add(CrawlRequest file) { files_.push_back(std::move(file)); }
    // Asks for a file again before every other, as when a pause interrupted it.
    void AddFirst(CrawlRequest file) { files_.push_front(std::move(file)); }
    // Takes the first file that may go now: a robots.txt whatever its host's pace, as the host's
    // pages wait for it; a sitemap only while its host is not held in the queue.
    std::optional<CrawlRequest> TakeReady(const LinkQueue& queue);

  private:
    std::deque<CrawlRequest> files_;
};

}  // namespace tolvane
