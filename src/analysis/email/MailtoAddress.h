#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The address a mailto link names, from the link text after "mailto:": percent-decoded, cut
// before the first "?", trimmed; nothing unless the whole of it is one e-mail address, so that
// unchecked link text never becomes a result.
std::optional<std::string> MailtoAddress(std::string_view afterPrefix);

}  // namespace tolvane
