#include "analysis/email/MailDomainName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane {
namespace {

struct NameCase {
    std::string domain;
    std::optional<std::string> canonical;  // nothing: no name in the DNS
};

TEST(CanonicalMailDomain, FoldsLetterCaseAndTheTrailingDotAndRefusesWhatCannotBeAName) {
    const std::string label63(63, 'a');
    const std::string name253 =
        label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    const NameCase cases[] = {
        {"example.org", "example.org"},
        {"Mail.Example.ORG", "mail.example.org"},
        {"example.org.", "example.org"},
        {"_dmarc.x-y.example", "_dmarc.x-y.example"},
        {"localhost", "localhost"},
        {label63 + ".example", label63 + ".example"},
        {name253, name253},
        {name253 + ".", name253},
        {"", std::nullopt},
        {".", std::nullopt},
        {"example.org..", std::nullopt},
        {".example.org", std::nullopt},
        {"example..org", std::nullopt},
        {label63 + "a.example", std::nullopt},
        {name253 + "b", std::nullopt},
        {"exa mple.org", std::nullopt},
        {"b\xC3\xBC"
         "cher.de",
         std::nullopt},
        {"example.org\n", std::nullopt},
        {"a\\.b.example", std::nullopt},
        {"user@example.org", std::nullopt},
    };
    for (const NameCase& row : cases)
        EXPECT_EQ(CanonicalMailDomain(row.domain), row.canonical) << row.domain;
}

}  // namespace
}  // namespace tolvane
