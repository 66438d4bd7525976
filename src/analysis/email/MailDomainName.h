#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The form in which two spellings of one mail domain are the same name: ASCII letters in lower
// case, without the trailing dot of an absolute name ("Example.COM." is "example.com").
// Nothing when the text cannot be a name in the DNS: an empty label, a label longer than 63
// bytes, a name longer than 253, or a byte other than a letter, a digit, "-" or "_" (a domain
// with other letters is looked up in its ASCII form, "xn--...").
std::optional<std::string> CanonicalMailDomain(std::string_view domain);

}  // namespace tolvane
