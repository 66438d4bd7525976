/*
 * Tests EmailFiltersAccept with the default settings, with lists switched off and with a domain
 * inclusion list. The address is split at "@" into a user part and a domain, and text with no "@"
 * is all user part. The rows show that exclusion entries match case-insensitively and anywhere
 * within their part. For example, ".edu" refuses x.education.com, and domain entries are never
 * applied to the user part.
 */
#include "analysis/email/EmailFilters.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(EmailFilters, DefaultsRefuseServiceNamesAndPublicDomains) {
    const EmailFilterSettings defaults = DefaultEmailFilters();
    struct Row {
        const char* address;
        bool accepted;
    };
    const Row rows[] = {
        {"john@example.com", true},
        {"WebMaster@example.com", false},
        {"my.webmaster.2@example.com", false},
        {"...joe@example.com", false},
        {"joe@cs.example.edu", false},
        {"joe@x.education.com", false},  // ".edu" only begins a longer label
        {"joe@army.MIL", false},
        {"edu@example.com", true},  // the domain list is not applied to the user part
        {"admin", false},           // no "@": the whole text is the user part
        {"noreply-person@example.org", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EmailFiltersAccept(defaults, row.address), row.accepted) << row.address;
    }
}

TEST(EmailFilters, DisabledListsAreNotApplied) {
    EmailFilterSettings filters = DefaultEmailFilters();
    filters.excludeUserNames = false;
    filters.excludeDomains = false;
    EXPECT_TRUE(EmailFiltersAccept(filters, "webmaster@x.gov"));
}

TEST(EmailFilters, DomainInclusionNeedsOneEntryAndEmptyListRefusesAll) {
    EmailFilterSettings filters = DefaultEmailFilters();
    // With inclusion required and no entries, every address is refused.
    filters.requireDomains = true;
    EXPECT_FALSE(EmailFiltersAccept(filters, "john@example.com"));
    // The empty entry is skipped rather than matching everything, and "EXAMPLE" matches the domain
    // ignoring case. The user part "example" in the third check does not count.
    filters.domainInclusions = {"", "EXAMPLE"};
    EXPECT_TRUE(EmailFiltersAccept(filters, "john@example.com"));
    EXPECT_FALSE(EmailFiltersAccept(filters, "example@other.com"));
}

TEST(EmailFilters, EmptyEntriesNeverMatch) {
    // Each list holds only an empty string, so acceptance shows that neither empty entry was
    // treated as a match.
    EmailFilterSettings filters;
    filters.userNameExclusions = {""};
    filters.domainExclusions = {""};
    EXPECT_TRUE(EmailFiltersAccept(filters, "a@b.com"));
}

}  // namespace
}  // namespace tolvane
