#include "analysis/links/RequestAddress.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(RequestAddressTest, KeepsTheAddressAsWrittenAndEscapesOnlyWhatCannotStandInATarget) {
    struct Row {
        const char* written;
        const char* sent;
    };
    const Row rows[] = {
        // Escapes that change the meaning when decoded stay escaped.
        {"http://h.org/r1.html?q=a%26b%3Dc%23d", "http://h.org/r1.html?q=a%26b%3Dc%23d"},
        {"http://h.org/a%2Fb%25c", "http://h.org/a%2Fb%25c"},
        {"http://h.org/a%41", "http://h.org/a%41"},
        // Controls, escaped or bare "%" go as they are written.
        {"http://h.org/a%0Ab%00c%", "http://h.org/a%0Ab%00c%"},
        {"http://h.org/%zz", "http://h.org/%zz"},
        // Bytes a request target cannot hold.
        {"http://h.org/my page.html", "http://h.org/my%20page.html"},
        {"http://h.org/s?q=\"a b\"", "http://h.org/s?q=%22a%20b%22"},
        {"http://h.org/<>`{}|^", "http://h.org/%3C%3E%60%7B%7D%7C%5E"},
        {"http://h.org/a\\b", "http://h.org/a%5Cb"},
        {"http://h.org/\t\x7f", "http://h.org/%09%7F"},
        {"http://h.org/caf\xc3\xa9", "http://h.org/caf%C3%A9"},
        // The host part stays as written: link admission judged it so.
        {"http://exa mple.org/a b", "http://exa mple.org/a%20b"},
        {"http://h.org\\a b", "http://h.org\\a%20b"},
        {"http:\\\\h.org\\a b", "http:\\\\h.org\\a%20b"},
        {"http:/h.org/a b", "http:/h.org/a%20b"},
        {"http://h.org", "http://h.org"},
        {"http://user@h.org:81/?a=1#frag", "http://user@h.org:81/?a=1#frag"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RequestAddress(row.written), row.sent) << row.written;
}

}  // namespace
}  // namespace tolvane
