/*
 * Checks that DomainCheckStage passes the domain of each address to the checker lent to it. As
 * answers come back, it reports each address with its domain's status through the callback given
 * at construction. The checker is obtained once for the stage's life, every check is asked even
 * for a repeated domain, and SetupFailure reflects the checker at the time of the call.
 */
#include "session/DomainCheckStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/HeldDomainChecker.h"

namespace tolvane {
namespace {

using testing::HeldChecker;
using testing::LentTo;

TEST(DomainCheckStage, EachAskComesBackAsOneEventNamingTheAddress) {
    HeldChecker checker;
    int made = 0;
    std::vector<std::string> heard;
    DomainCheckStage stage(
        LentTo(checker, &made), [&](const std::string& address, MailDomainStatus status) {
            heard.push_back(address + " " + std::string(MailDomainStatusName(status)));
        });
    EXPECT_EQ(made, 1);
    stage.Check("a@x.example");
    stage.Check("b@y.example");
    stage.Check("a@x.example");
    // The domain is taken after the last '@', so the quoted local part with its own '@' still asks
    // z.example.
    stage.Check("\"odd@name\"@z.example");
    // A repeated address is asked again rather than merged.
    EXPECT_EQ(checker.asked,
              (std::vector<std::string>{"x.example", "y.example", "x.example", "z.example"}));
    EXPECT_TRUE(heard.empty()) << "nothing is heard before the checker answers";
    EXPECT_EQ(stage.Waiting(), 4u);

    checker.Answer("y.example", MailDomainStatus::NoDomain);
    checker.Answer("x.example", MailDomainStatus::Mx);
    checker.Answer("z.example", MailDomainStatus::Implicit);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"b@y.example no-domain", "a@x.example mx", "a@x.example mx",
                                        "\"odd@name\"@z.example implicit"}));
    EXPECT_EQ(stage.Waiting(), 0u);
    EXPECT_EQ(made, 1) << "one checker for the stage's life";
}

TEST(DomainCheckStage, TellsWhyItsCheckerCannotLookDomainsUp) {
    HeldChecker checker;
    DomainCheckStage stage(LentTo(checker), [](const std::string&, MailDomainStatus) {});
    EXPECT_EQ(stage.SetupFailure(), "");
    // Changing the checker after construction changes the stage's answer, so the failure text is
    // not copied when the stage is built.
    checker.setupFailure = "no resolver";
    EXPECT_EQ(stage.SetupFailure(), "no resolver");
}

}  // namespace
}  // namespace tolvane
