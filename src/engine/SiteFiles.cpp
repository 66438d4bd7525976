/*
 * Hands out queued site files in order, holding back each sitemap whose host the queue holds while
 * robots.txt files always go.
 */
#include "engine/SiteFiles.h"

namespace tolvane {

std::optional<CrawlRequest> SiteFiles::TakeReady(const LinkQueue& queue) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        // A robots.txt is never skipped here, as its host's pages wait for it.
        if (it->kind == FetchKind::Sitemap && queue.HostHeld(HostKeyOf(it->address))) continue;
        CrawlRequest file = std::move(*it);
        // The iterator is not used after the erase, because the loop returns.
        files_.erase(it);
        return file;
    }
    return std::nullopt;
}

}  // namespace tolvane
