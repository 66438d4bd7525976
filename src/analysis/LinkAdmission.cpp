/*
 * Decides which links of a fetched page enter the crawl queue. AdmitPageLinks resolves each link
 * against the page address and then drops visited, mailto, javascript, binary, over-long,
 * off-site, ignored and filtered links. It queues the rest as "depth!address" entries, using the
 * helpers that compare hosts, file extensions and the URL filter's word lists.
 */
#include "analysis/LinkAdmission.h"

#include "analysis/LinkResolver.h"
#include "analysis/StrMan.h"
#include "analysis/UrlParts.h"

namespace tolvane {

namespace {

// Substring test of the admission rules: exact, and an empty text never occurs.
bool Occurs(std::string_view needle, std::string_view haystack) {
    // PosFrom gives a 1-based position, or 0 when the needle is absent or empty.
    return PosFrom(needle, haystack, 1, false) != 0;
}

bool SiteFilterRejects(const AdmissionRules& rules, std::string_view address) {
    return rules.siteFilterOn && rules.siteFilter.AnyOccursIn(address);
}

}  // namespace

bool IsOtherSite(std::string_view a, std::string_view b) {
    std::string hostA = SplitUrl(a).host;
    std::string hostB = SplitUrl(b).host;
    if (hostA == hostB) return false;
    std::string siteA = ReplaceAll("www.", "", hostA, true);
    std::string siteB = ReplaceAll("www.", "", hostB, true);
    return !Occurs(siteA, siteB) && !Occurs(siteB, siteA);
}

bool IsBinaryLink(const SortedStringList& binaryExtensions, std::string_view address) {
    std::string document = SplitUrl(address).document;
    // The extension is everything after the first dot of the document name, so "report.tar.gz"
    // looks up "tar.gz". No dot looks up an empty extension, and the lookup folds ASCII case.
    std::size_t dot = document.find('.');
    std::string_view extension =
        dot == std::string::npos ? std::string_view() : std::string_view(document).substr(dot + 1);
    return binaryExtensions.Contains(extension);
}

// Returns 0 when no word occurs, 2 when all do and 1 when only some do. A single matching word
// gives 2, and an empty list gives 0.
int CountContainedWords(const std::vector<std::string>& words, std::string_view address) {
    std::size_t found = 0;
    for (const std::string& word : words)
        found += ContainsIgnoringCase(address, word) ? 1 : 0;
    if (found == 0) return 0;
    return found == words.size() ? 2 : 1;
}

bool UrlFilterAccepts(const UrlFilter& filter, std::string_view address) {
    if (!filter.mustNotContain.empty()) {
        int count = CountContainedWords(filter.mustNotContain, address);
        if (filter.mustNotContainAll ? count == 2 : count > 0) return false;
    }
    if (filter.mustContain.empty()) return true;
    int count = CountContainedWords(filter.mustContain, address);
    // With words "shop" and "cart" and only "shop" in the address, the count is 1: mustContainAll
    // rejects and the any-word rule accepts.
    return filter.mustContainAll ? count == 2 : count > 0;
}

void AdmitPageLinks(const AdmissionRules& rules, const SortedStringList& binaryExtensions,
                    std::string_view pageAddress, int pageDepth,
                    const std::vector<std::string>& pageLinks, const SortedStringList& visitedLinks,
                    SortedStringList& linkQueue) {
    std::vector<std::string> addresses;
    addresses.reserve(pageLinks.size());
    for (const std::string& target : pageLinks)
        addresses.push_back(NormaliseLink(pageAddress, target));

    // In modes other than site search, no link is external, so every link falls under depthLimit.
    const int depth = pageDepth + 1;
    for (std::string& address : addresses) {
        if (visitedLinks.Contains(address)) continue;
        if (ContainsIgnoringCase(address, "mailto:")) continue;
        if (ContainsIgnoringCase(address, "javascript:")) continue;
        if (IsBinaryLink(binaryExtensions, address)) continue;
        if (rules.lengthLimitOn && address.size() > rules.lengthLimit) continue;
        bool external = false;
        if (rules.mode == SearchMode::SiteSearch && IsOtherSite(rules.startingAddress, address)) {
            if (!rules.limits.processExternal) continue;
            external = true;
        }
        if (rules.mode == SearchMode::KeywordSearch) {
            address = CleanEngineLink(address);
            if (rules.ignoreWords.AnyOccursIn(address)) continue;
            // The site text applies only when it is longer than 3 bytes.
            if (rules.siteText.size() > 3 && !ContainsIgnoringCase(address, rules.siteText))
                continue;
        }
        if (SiteFilterRejects(rules, address)) continue;
        if (!UrlFilterAccepts(rules.urlFilter, address)) continue;

        if (!external) {
            if (depth > rules.limits.depthLimit && !rules.limits.unlimited) continue;
            // A link on a depth-2 page is queued as "3!address"; Add ignores an entry already
            // queued.
            linkQueue.Add(std::to_string(depth) + "!" + address);
        } else if (!IsOtherSite(rules.startingAddress, pageAddress)) {
            // A link that leaves the start site starts its own depth count.
            linkQueue.Add("0!" + address);
        } else if (depth <= rules.limits.externalDepth) {
            linkQueue.Add(std::to_string(depth) + "!" + address);
        }
    }
}

}  // namespace tolvane
