#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/SearchMode.h"
#include "analysis/links/LinkQueue.h"
#include "analysis/lists/SortedStringList.h"
#include "analysis/lists/SubstringList.h"

namespace tolvane {

// Depth rules of the running search.
struct CrawlLimits {
    int depthLimit = -1;           // highest depth of a followed link of the start site or list
    bool unlimited = true;         // no depth limit for the start site or list
    int externalDepth = 0;         // highest depth of links that leave the start site
    bool processExternal = false;  // links that leave the start site are followed at all
};

// The URL filter taken at Start: words an address must (not) contain, all or any of them.
struct UrlFilter {
    std::vector<std::string> mustContain;
    std::vector<std::string> mustNotContain;
    bool mustContainAll = false;
    bool mustNotContainAll = false;
};

// Everything link admission reads besides the page itself.
struct AdmissionRules {
    SearchMode mode = SearchMode::SiteSearch;
    CrawlLimits limits;
    std::string startingAddress;  // as the "Starting URL:" field holds it now
    UrlFilter urlFilter;
    bool lengthLimitOn = false;
    std::size_t lengthLimit = 256;
    bool siteFilterOn = true;
    SubstringList siteFilter;
    std::string siteText;       // a keyword search's "only from this site" field, as typed
    SubstringList ignoreWords;  // a keyword search's engine ignore words
    // Letter case matters in paths: the visited list and the queue hold CaseKeyedAddress forms.
    bool caseSensitivePaths = false;
};

// Whether b lies on another site than a: hosts that are equal, or that contain one another
// once every "www." is removed, are the same site (so subdomains count as the same site).
bool IsOtherSite(std::string_view a, std::string_view b);
// Whether the address names a file of one of the binary extensions: its document's text after
// the first "." (so "x.tar.gz" has the extension "tar.gz").
bool IsBinaryLink(const SortedStringList& binaryExtensions, std::string_view address);
// 2 when every word occurs in the address (ignoring case), 1 when some do, 0 when none does.
int CountContainedWords(const std::vector<std::string>& words, std::string_view address);
bool UrlFilterAccepts(const UrlFilter& filter, std::string_view address);

// Queues the links of a fetched page that pass the admission tests, each at its depth. The
// page's links are the targets as written in the page, in document order.
void AdmitPageLinks(const AdmissionRules& rules, const SortedStringList& binaryExtensions,
                    std::string_view pageAddress, int pageDepth,
                    const std::vector<std::string>& pageLinks, const SortedStringList& visitedLinks,
                    LinkQueue& linkQueue);

}  // namespace tolvane
