#pragma once

#include <optional>
#include <string>

#include "analysis/html/TokenSink.h"

namespace tolvane::html {

// The address that a script builds from two attributes of one element, as
// <a data-user="info" data-domain="example.com"> or <span data-name="info" data-host="example"
// data-tld="com">: the user part, the domain and, when the domain has no dot, a top-level label
// of its own. Only when the address is well formed and its domain ends in a top-level domain of
// the public suffix list; nothing when the element has no such pair.
std::optional<std::string> SplitAddressOf(const StartTag& tag);

}  // namespace tolvane::html
