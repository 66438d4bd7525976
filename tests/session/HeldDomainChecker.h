/*
 * Test doubles for MailDomainChecker. HeldChecker records every domain it is asked about and holds
 * each callback until the test calls Answer, so a test chooses the order and the timing of the
 * answers. LentTo builds a factory whose checkers all forward to one HeldChecker, so code that
 * makes its own checkers can still be driven from the test.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/MailDomainChecker.h"

namespace tolvane::testing {

// A checker whose answers the test gives, in any order.
class HeldChecker : public MailDomainChecker {
  public:
    // Every request is kept, duplicates included, both in `asked` (for checks on what was asked)
    // and in `held` (for answering).
    void Check(std::string_view domain, Done done) override {
        asked.push_back(std::string(domain));
        held.emplace_back(std::string(domain), std::move(done));
    }
    void Answer(const std::string& domain, MailDomainStatus status) {
        for (auto& [name, done] : held) {
            // The callback is cleared before it is called, so each one runs at most once and a
            // repeated Answer for the same domain does nothing. Every pending request for that
            // domain is answered in one call.
            if (name == domain && done) std::exchange(done, nullptr)(status);
        }
    }
    std::string SetupFailure() const override { return setupFailure; }

    std::vector<std::string> asked;
    std::vector<std::pair<std::string, Done>> held;
    std::string setupFailure;
};

// A factory whose checkers pass every look-up on to the test's checker; `made` counts them.
inline MailDomainCheckerFactory LentTo(HeldChecker& checker, int* made = nullptr) {
    class Lent : public MailDomainChecker {
      public:
        explicit Lent(HeldChecker& to) : to_(to) {}
        void Check(std::string_view domain, Done done) override {
            to_.Check(domain, std::move(done));
        }
        std::string SetupFailure() const override { return to_.SetupFailure(); }

      private:
        // This is a reference: the HeldChecker must outlive every checker the factory makes.
        HeldChecker& to_;
    };
    // Each call makes a new forwarding checker and, when a counter was given, adds one to it.
    return [&checker, made] {
        if (made != nullptr) ++*made;
        return std::make_unique<Lent>(checker);
    };
}

}  // namespace tolvane::testing
