#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The queue and the visited list compare addresses without regard to letter case. When case
// matters in the path and query (RFC 3986), they hold each address in a keyed form instead, in
// which an upper-case letter of the path or query is a marker byte followed by the letter in
// lower case, so that "FAQ.html" and "faq.html" differ however they are compared; the scheme and
// host are left as they are, and still compare without regard to case. The hex digits of an
// escape are keyed in upper case, so "%7e" and "%7E" stay one address (RFC 3986 §6.2.2.1).
std::string CaseKeyedAddress(std::string_view address);
// The address a keyed form stands for; its escapes have upper-case digits.
std::string AddressOfCaseKey(std::string_view key);

}  // namespace tolvane
