#pragma once

#include <span>
#include <string_view>

// The built-in tables of data/, embedded at build time. Each entry of a table is one non-comment
// line; a text is the file's bytes as they are.
namespace tolvane::data {
// Top-level domain labels that an e-mail address may end in (upper case).
extern const std::span<const std::string_view> TldLabels;
// File extensions whose links are never fetched (lower case).
extern const std::span<const std::string_view> BinaryExtensionNames;
// Default lines of the e-mail user-name exclusion list.
extern const std::span<const std::string_view> DefaultUserNameExclusions;
// Default lines of the e-mail domain exclusion list.
extern const std::span<const std::string_view> DefaultDomainExclusions;
// Default lines of the site filter: addresses whose pages are never fetched.
extern const std::span<const std::string_view> DefaultSiteFilter;
// Placeholder addresses of forms and templates that --skip-junk drops (lower case).
extern const std::span<const std::string_view> JunkPlaceholderAddresses;
// Error-reporting ingest hosts, a leading "." for every host under it (lower case).
extern const std::span<const std::string_view> JunkIngestHosts;
// The search-engine profile text used when the program folder has no "searchengines.txt".
extern const std::string_view EngineProfileText;
}  // namespace tolvane::data
