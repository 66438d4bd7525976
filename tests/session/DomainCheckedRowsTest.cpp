/*
 * Checks that DomainCheckedRows asks the checker about each added row's domain at once, but passes
 * rows on only in the order they were added, each with its domain's status. HeldChecker and LentTo
 * let the test answer look-ups in any order and at any time. GiveUpWaiting sends every row still
 * waiting, and the tests check that no row is ever passed twice.
 */
#include "session/DomainCheckedRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/HeldDomainChecker.h"

namespace tolvane {
namespace {

using testing::HeldChecker;
using testing::LentTo;

// Only the email is set; the other four fields of the row stay empty.
ResultRow Row(const std::string& email) {
    return ResultRow{email, {}, {}, {}, {}};
}

TEST(DomainCheckedRows, RowsGoOnInTheirOrderEachWithItsDomainsStatus) {
    HeldChecker checker;
    std::vector<std::string> passed;
    int idle = 0;
    // The pass-on callback records "email status", so each check shows both a row's order and the
    // status it was given.
    DomainCheckedRows rows(LentTo(checker), [&](ResultRow row) {
        passed.push_back(row.email + " " + row.domainStatus);
    });
    rows.SetOnIdle([&] { ++idle; });
    rows.Add(Row("a@slow.example"));
    rows.Add(Row("b@fast.example"));
    rows.Add(Row("c@gone.example"));
    EXPECT_EQ(checker.asked,
              (std::vector<std::string>{"slow.example", "fast.example", "gone.example"}));

    // The second and third rows have their answers but stay held, because the first row ahead of
    // them is still waiting.
    checker.Answer("fast.example", MailDomainStatus::Mx);
    checker.Answer("gone.example", MailDomainStatus::NoDomain);
    EXPECT_TRUE(passed.empty()) << "the first row has no answer yet";
    EXPECT_EQ(rows.Waiting(), 3u);

    // This one answer releases all three rows together, in the order they were added, and the
    // queue's emptying fires the idle hook exactly once.
    checker.Answer("slow.example", MailDomainStatus::NullMx);
    EXPECT_EQ(passed, (std::vector<std::string>{"a@slow.example null-mx", "b@fast.example mx",
                                                "c@gone.example no-domain"}));
    EXPECT_EQ(rows.Waiting(), 0u);
    EXPECT_EQ(idle, 1);
}

TEST(DomainCheckedRows, GivingUpSendsTheWaitingRowsAsUnknownAndLateAnswersAreIgnored) {
    HeldChecker checker;
    std::vector<std::string> passed;
    DomainCheckedRows rows(LentTo(checker), [&](ResultRow row) {
        passed.push_back(row.email + " " + row.domainStatus);
    });
    rows.Add(Row("a@one.example"));
    rows.Add(Row("b@two.example"));
    checker.Answer("two.example", MailDomainStatus::Implicit);
    // The unanswered first row goes out as "unknown", and the second row, already answered, keeps
    // its own status.
    rows.GiveUpWaiting();
    EXPECT_EQ(passed,
              (std::vector<std::string>{"a@one.example unknown", "b@two.example implicit"}));
    // This late answer changes nothing: `passed` ends at three rows. The row added afterwards is
    // still checked and passed normally.
    checker.Answer("one.example", MailDomainStatus::Mx);
    rows.Add(Row("c@three.example"));
    checker.Answer("three.example", MailDomainStatus::NoMail);
    EXPECT_EQ(passed.back(), "c@three.example no-mail");
    EXPECT_EQ(passed.size(), 3u);
}

}  // namespace
}  // namespace tolvane
