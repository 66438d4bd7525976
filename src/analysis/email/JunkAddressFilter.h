#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/ResultRow.h"
#include "analysis/lists/SortedStringList.h"

namespace tolvane {

// Why an address that the pattern, the top-level label test and the e-mail filters let through
// is still no mailbox worth a row (--skip-junk, "Skip placeholder and machine addresses").
enum class JunkReason {
    Placeholder,     // an example address of forms and templates (data/junk-placeholders.txt)
    MachineKey,      // a key in the user part, or an error-reporting ingest host
    ReservedDomain,  // example.com, *.test, *.invalid, ..., or no top-level label at all
    SshPath,         // user@host:path
    VersionString,   // name@1.2.3
    Handle,          // @name@mastodon.social
    UrlCredential,   // the user part of https://token@host/
    AssetName,       // logo@2x.png
};
inline constexpr std::size_t kJunkReasonCount = 8;

// The words a summary and the jsonl "dropped" member use for the reason.
std::string_view JunkReasonName(JunkReason reason);

// Answers "drop, and why" for a found address. `before` and `after` are the bytes of the text
// just before and just after the match (a few are enough; empty where the address came from
// no text, as a mailto: link or a hidden address).
class JunkAddressFilter {
  public:
    // The top-level labels are the search's table (generated from the public suffix list); the
    // placeholder and ingest-host lists are the built-in ones.
    explicit JunkAddressFilter(const SortedStringList& tldList);

    std::optional<JunkReason> Check(std::string_view address, std::string_view before = {},
                                    std::string_view after = {}) const;

    // Check reads at most three bytes before the address and two after it.

  private:
    std::optional<JunkReason> CheckDomain(std::string_view domain) const;

    const SortedStringList& tldList_;
    SortedStringList placeholders_;
    SortedStringList ingestHosts_;
};

// The addresses dropped in one search, each counted once (whatever its letter case) under the
// reason it was first dropped for, and the summary line the window's log and tolvane-cli's
// stderr show.
class JunkTally {
  public:
    // Hears of each address the first time it is counted, as the row it would have been
    // (tolvane-cli --keep-dropped). A later Forget does not take the row back.
    using DroppedListener = std::function<void(const ResultRow& row, JunkReason reason)>;
    void SetDroppedListener(DroppedListener listener) { droppedListener_ = std::move(listener); }
    bool HearsDropped() const { return static_cast<bool>(droppedListener_); }
    void ReportDropped(const ResultRow& row, JunkReason reason) const {
        if (droppedListener_) droppedListener_(row, reason);
    }

    // Returns whether the address had not been counted before.
    bool Count(std::string_view address, JunkReason reason);
    // An address dropped in one place and reported from another is no drop after all.
    void Forget(std::string_view address);
    bool Contains(std::string_view address) const;
    std::size_t Total() const { return dropped_.size(); }
    std::size_t Of(JunkReason reason) const { return counts_[static_cast<std::size_t>(reason)]; }
    void Clear();
    // "12 dropped: 7 placeholder, 3 machine key, 2 reserved domain": the reasons by count,
    // largest first; "0 dropped" when nothing was.
    std::string Summary() const;
    // The line the window's log and tolvane-cli's stderr show when a search ends.
    std::string Notice() const { return "Junk addresses: " + Summary(); }

  private:
    std::unordered_map<std::string, JunkReason> dropped_;  // by the address in lower case
    std::array<std::size_t, kJunkReasonCount> counts_{};
    DroppedListener droppedListener_;
};

}  // namespace tolvane
