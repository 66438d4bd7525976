#include "analysis/links/UserInformation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace tolvane {
namespace {

TEST(UserInformation, IsFoundBeforeTheHostAndTakenOutOrLeftWithoutItsPassword) {
    struct Row {
        std::string address;
        std::optional<UserInformation> information;  // decoded
        std::string withoutUserInformation;
        std::string withoutPassword;
    };
    const Row rows[] = {
        {"socks5h://bob:secret@127.0.0.1", UserInformation{"bob", "secret"}, "socks5h://127.0.0.1",
         "socks5h://bob@127.0.0.1"},
        {"http://bob:secret@site.org:8080/a/b?x=1#f", UserInformation{"bob", "secret"},
         "http://site.org:8080/a/b?x=1#f", "http://bob@site.org:8080/a/b?x=1#f"},
        // Without a scheme, as a proxy host or a typed address may be written.
        {"bob:secret@proxy.example", UserInformation{"bob", "secret"}, "proxy.example",
         "bob@proxy.example"},
        {"bob:secret@site.org/page", UserInformation{"bob", "secret"}, "site.org/page",
         "bob@site.org/page"},
        // A user name alone has no password to take out.
        {"http://bob@site.org/", UserInformation{"bob", ""}, "http://site.org/",
         "http://bob@site.org/"},
        {"http://:secret@site.org/", UserInformation{"", "secret"}, "http://site.org/",
         "http://@site.org/"},
        {"http://bob:@site.org/", UserInformation{"bob", ""}, "http://site.org/",
         "http://bob@site.org/"},
        // The last "@" before the path ends it, so a password with "@" or ":" goes whole.
        {"http://bob:se@cr:et@site.org/", UserInformation{"bob", "se@cr:et"}, "http://site.org/",
         "http://bob@site.org/"},
        // Escapes are decoded as libcurl decodes them; a "%" that starts none stays.
        {"socks5://b%40corp:p%3Ass%2f%zz@[::1]", UserInformation{"b@corp", "p:ss/%zz"},
         "socks5://[::1]", "socks5://b%40corp@[::1]"},
        // An "@" after the host is no user information.
        {"http://site.org/mail@x:y", std::nullopt, "http://site.org/mail@x:y",
         "http://site.org/mail@x:y"},
        {"http://site.org?who=a:b@c", std::nullopt, "http://site.org?who=a:b@c",
         "http://site.org?who=a:b@c"},
        {"http://site.org#a:b@c", std::nullopt, "http://site.org#a:b@c", "http://site.org#a:b@c"},
        {"http://site.org\\a:b@c", std::nullopt, "http://site.org\\a:b@c",
         "http://site.org\\a:b@c"},
        {"http://site.org:8080/", std::nullopt, "http://site.org:8080/", "http://site.org:8080/"},
        {"127.0.0.1", std::nullopt, "127.0.0.1", "127.0.0.1"},
        {"", std::nullopt, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        const std::optional<UserInformation> information = UserInformationOf(row.address);
        ASSERT_EQ(information.has_value(), row.information.has_value());
        if (information) {
            EXPECT_EQ(information->user, row.information->user);
            EXPECT_EQ(information->password, row.information->password);
        }
        EXPECT_EQ(WithoutUserInformation(row.address), row.withoutUserInformation);
        EXPECT_EQ(WithoutPassword(row.address), row.withoutPassword);
    }
}

TEST(EntryWithoutPassword, TakesThePasswordOutOfTheEntrysAddressAlone) {
    const std::pair<const char*, const char*> rows[] = {
        {"2!http://bob:secret@site.org/", "2!http://bob@site.org/"},
        {"10!http://site.org/a@b:c", "10!http://site.org/a@b:c"},
        {"0!http://site.org/", "0!http://site.org/"},
        {"0!bob:secret@site.org", "0!bob@site.org"},
    };
    for (const auto& [entry, stored] : rows)
        EXPECT_EQ(EntryWithoutPassword(entry), stored) << entry;
}

}  // namespace
}  // namespace tolvane
