#include "analysis/email/MailDomainStatus.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(MailDomainStatus, EachStatusHasOneWordThatReadsBackAsIt) {
    const std::pair<MailDomainStatus, std::string_view> words[] = {
        {MailDomainStatus::Mx, "mx"},
        {MailDomainStatus::Implicit, "implicit"},
        {MailDomainStatus::NullMx, "null-mx"},
        {MailDomainStatus::NoMail, "no-mail"},
        {MailDomainStatus::NoDomain, "no-domain"},
        {MailDomainStatus::Unknown, "unknown"},
    };
    for (const auto& [status, word] : words) {
        EXPECT_EQ(MailDomainStatusName(status), word);
        EXPECT_EQ(ParseMailDomainStatus(word), status) << word;
    }
    for (std::string_view other : {"", "MX", "null_mx", "mx ", "bad"})
        EXPECT_EQ(ParseMailDomainStatus(other), std::nullopt) << other;
}

}  // namespace
}  // namespace tolvane
