#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The user information an address carries before its host, "SCHEME://USER:PASSWORD@HOST/...",
// or, in an address written without a scheme (a proxy's, a typed starting address),
// "USER:PASSWORD@HOST". It ends at the last "@" before the first "/", "\", "?" or "#" after the
// scheme, as the WHATWG URL standard reads it, so a password holding "@" is taken whole. The
// parts are percent-decoded, as libcurl decodes them.
struct UserInformation {
    std::string user;
    std::string password;  // empty also when the address gives none
};

// The user information of an address; nothing when it has none.
std::optional<UserInformation> UserInformationOf(std::string_view address);

// The address without its user information and the "@" after it; the address as it is when it
// has none.
std::string WithoutUserInformation(std::string_view address);

// The address without its password: "http://bob:secret@host/" gives "http://bob@host/", and
// "http://:secret@host/" gives "http://@host/": what has user information keeps some, so what
// is never fetched for it stays so. The address as it is when it has no password.
std::string WithoutPassword(std::string_view address);

// A queue entry ("2!http://bob:secret@site.org/", see QueueEntry.h) whose address is
// WithoutPassword.
std::string EntryWithoutPassword(std::string_view entry);

}  // namespace tolvane
