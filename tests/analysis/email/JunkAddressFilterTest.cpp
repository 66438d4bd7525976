#include "analysis/email/JunkAddressFilter.h"

#include <gtest/gtest.h>

#include "analysis/lists/BuiltinLists.h"

namespace tolvane {
namespace {

struct JunkCase {
    const char* address;
    const char* before;
    const char* after;
    std::optional<JunkReason> reason;
};

using R = JunkReason;

const JunkCase kCases[] = {
    // Mailboxes that must stay.
    {"a@b.co", " ", " ", std::nullopt},
    {"x@ab.de", "", "", std::nullopt},
    {"hello@studio.dev", "", "", std::nullopt},
    {"orders@bakery.app", "", "", std::nullopt},
    {"sales@corner.shop", "", "", std::nullopt},
    {"info@xn--bcher-kva.de", "", "", std::nullopt},
    {"no-reply@site.org", "", "", std::nullopt},
    {"cafe@site.org", "", "", std::nullopt},
    {"deadbeef@site.org", "", "", std::nullopt},
    {"john.doe@acme.com", "", "", std::nullopt},
    {"name@acme.com", "", "", std::nullopt},
    {"someone@domain.org", "", "", std::nullopt},
    {"anna@example.company", "", "", std::nullopt},
    {"anna@myexample.com", "", "", std::nullopt},
    {"mail@tests.org", "", "", std::nullopt},
    {"anna@site.org", "to: ", ": call", std::nullopt},
    {"anna@site.org", "", ":", std::nullopt},
    {"anna@site.org", "", ".", std::nullopt},
    {"a1b2c3d4e5f6a7b8c9d0e1f@site.org", "", "", std::nullopt},          // 23 hex digits
    {"bcdfghjklmnpqrstvwxyzbcdfghjklm@site.org", "", "", std::nullopt},  // 31, no vowel
    {"key@ingest.sentry.io.example.net", "", "", R::ReservedDomain},
    {"user@notsentry.io", "", "", std::nullopt},
    // Reserved and placeholder domains.
    {"anna@example.com", "", "", R::ReservedDomain},
    {"anna@EXAMPLE.NET", "", "", R::ReservedDomain},
    {"anna@mail.example.org", "", "", R::ReservedDomain},
    {"anna@shop.example", "", "", R::ReservedDomain},
    {"anna@host.test", "", "", R::ReservedDomain},
    {"anna@host.invalid", "", "", R::ReservedDomain},
    {"root@box.localhost", "", "", R::ReservedDomain},
    {"anna@intranet", "", "", R::ReservedDomain},
    {"anna@host.notatld", "", "", R::ReservedDomain},
    {"anna@firma.co.yu", "", "", R::ReservedDomain},  // a label that has left the DNS
    {"info@firma.co.za", "", "", std::nullopt},
    // Placeholder mailboxes, in any letter case.
    {"name@domain.com", "", "", R::Placeholder},
    {"Email@Email.com", "", "", R::Placeholder},
    {"you@yourcompany.com", "", "", R::Placeholder},
    {"someone@somewhere.com", "", "", R::Placeholder},
    {"your.name@domain.com", "", "", R::Placeholder},
    {"user@domain.com", "", "", R::Placeholder},
    // Machine keys and ingest hosts.
    {"0123456789abcdef0123456789ABCDEF@site.org", "", "", R::MachineKey},
    {"a1b2c3d4e5f6a7b8c9d0e1f2@site.org", "", "", R::MachineKey},          // 24 hex digits
    {"bcdfghjklmnpqrstvwxyzbcdfghjklmn@site.org", "", "", R::MachineKey},  // 32, no vowel
    {"5f3a@o123.ingest.sentry.io", "", "", R::MachineKey},
    {"abc@sentry.wixpress.com", "", "", R::MachineKey},
    {"abc@sentry-next.wixpress.com", "", "", R::MachineKey},
    // SSH and package strings.
    {"git@github.com", "", ":owner/repo.git", R::SshPath},
    {"deploy@build.acme.com", " ", ":/srv/www", R::SshPath},
    {"lodash@4.17.21", "", "", R::VersionString},
    {"react@18.2", "", "", R::VersionString},
    {"pkg@1.2.3", "", "", R::VersionString},
    // Handles and credentials.
    {"anna@mastodon.social", " @", " ", R::Handle},
    {"token@gitlab.com", "s://", "/", R::UrlCredential},
    {"anonymous@ftp.site.org", "ftp://", "/", R::UrlCredential},
    // Asset names.
    {"logo@2x.png", "", "", R::AssetName},
    {"icon@3x.webp", "", "", R::AssetName},
    {"font@2x.zip", "", "", R::AssetName},
};

class JunkAddressFilterTest : public testing::TestWithParam<JunkCase> {};

TEST_P(JunkAddressFilterTest, DropsJunkWithItsReasonAndKeepsMailboxes) {
    static const SortedStringList tlds = MakeTldList();
    const JunkAddressFilter filter(tlds);
    const JunkCase& row = GetParam();
    const std::optional<JunkReason> got = filter.Check(row.address, row.before, row.after);
    EXPECT_EQ(got.has_value(), row.reason.has_value()) << row.address;
    if (got && row.reason) {
        EXPECT_EQ(JunkReasonName(*got), JunkReasonName(*row.reason)) << row.address;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JunkAddressFilterTest, testing::ValuesIn(kCases));

TEST(JunkTally, CountsEachAddressOnceAndSummarisesLargestFirst) {
    JunkTally tally;
    EXPECT_EQ(tally.Summary(), "0 dropped");
    EXPECT_TRUE(tally.Count("anna@example.com", JunkReason::ReservedDomain));
    EXPECT_FALSE(tally.Count("ANNA@example.com", JunkReason::Placeholder));
    EXPECT_TRUE(tally.Count("name@domain.com", JunkReason::Placeholder));
    EXPECT_TRUE(tally.Count("email@email.com", JunkReason::Placeholder));
    EXPECT_TRUE(tally.Count("git@github.com", JunkReason::SshPath));
    EXPECT_EQ(tally.Summary(), "4 dropped: 2 placeholder, 1 reserved domain, 1 ssh path");
    EXPECT_TRUE(tally.Contains("Git@GitHub.com"));
    tally.Forget("NAME@domain.com");
    tally.Forget("never@dropped.org");
    EXPECT_EQ(tally.Summary(), "3 dropped: 1 placeholder, 1 reserved domain, 1 ssh path");
    tally.Clear();
    EXPECT_EQ(tally.Summary(), "0 dropped");
    EXPECT_FALSE(tally.Contains("git@github.com"));
}

}  // namespace
}  // namespace tolvane
