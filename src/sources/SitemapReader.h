#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// How much of one sitemap file is read at most.
struct SitemapLimits {
    std::size_t maxAddresses = 50000;                      // addresses kept per file
    std::size_t maxBytes = std::size_t{50} * 1024 * 1024;  // of text read, after gunzip
    std::size_t maxSkippedEntriesNamed = 20;               // the rest are only counted
};

// What a sitemap file lists (sitemaps.org: an XML <urlset> or <sitemapindex>, or a text file
// of one address per line).
struct SitemapContent {
    enum class Kind { UrlSet, Index, Text, Unreadable };
    Kind kind = Kind::Unreadable;
    // The <url><loc> of a urlset, the <sitemap><loc> of an index, the lines of a text sitemap;
    // only http:// and https:// addresses, in the order of the file.
    std::vector<std::string> addresses;
    bool truncated = false;  // a limit was reached; what came before it is kept
    // Why the file is Unreadable or was read only in part, for a person; empty otherwise.
    std::string problem;
    // The entries left out because their <loc> could not be read as it is written (a bare "&",
    // an entity never declared or not expanded), one line each for a person, "line 4: the
    // entry ... is skipped: ...", at most limits.maxSkippedEntriesNamed of them. The entries
    // after one are read as usual.
    std::vector<std::string> skippedEntries;
    std::size_t skippedEntryCount = 0;  // all of them, named or not
};

// Reads a sitemap as fetched. A gzipped body (it starts 1f 8b) is gunzipped here, never
// beyond limits.maxBytes. The XML is read as a stream: no entity is expanded beyond the five
// predefined ones and character references, nothing is loaded from the network or from files,
// so neither a gzip bomb nor an XML bomb costs more than the limits allow. Malformed XML ends
// the reading, keeping what came before, except a faulty reference, which costs only the entry
// it is in. Errors are values: libxml2 prints nothing.
SitemapContent ReadSitemap(std::string_view body, const SitemapLimits& limits = {});

}  // namespace tolvane
