#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/links/UrlParts.h"

// Turning the link targets of a page into absolute addresses.
namespace tolvane {

// Resolves the link targets of one page: the page address is split once for all its links.
class PageLinkResolver {
  public:
    explicit PageLinkResolver(std::string_view page);
    // As NormaliseLink and ResolveLink below, for this page.
    std::string Normalise(std::string_view target) const;
    std::string Resolve(std::string_view target) const;

  private:
    std::string page_;
    std::string protocol_;
    std::string origin_;  // protocol, "://", host and port part
    std::string folder_;  // the path, with a dot-less document read as a folder
};

// The absolute address a link target names, with spaces escaped as "%20" and the fragment
// removed; empty when the target cannot be resolved.
std::string NormaliseLink(std::string_view page, std::string_view target);

// The target joined to the page address. Empty targets and targets such as ".hidden" give an
// empty result; mailto links and absolute links come back as written.
std::string ResolveLink(std::string_view page, std::string_view target);

// The path without its last n segments; never shorter than "/".
std::string TrimPath(std::string_view path, std::size_t n);

// The number of "../" steps a target climbs: its text up to and including the last "../",
// divided by three.
std::size_t CountParentSteps(std::string_view target);

// The address a search engine's redirect link carries in its query, from the last embedded
// "http://" or "https://" on; other addresses come back unchanged.
std::string CleanEngineLink(std::string_view address);

}  // namespace tolvane
