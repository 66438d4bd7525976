#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

// One e-mail address found in a text: the bytes [begin, end).
struct EmailMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view In(std::string_view text) const { return text.substr(begin, end - begin); }
    bool operator==(const EmailMatch&) const = default;
};

// A linear-time scanner that finds exactly what the regular expression kExpression finds with
// leftmost, greedy, backtracking matching (searching again after each match). The user part is
// the whole run of user characters before the "@", the domain the longest run of
// dot-separated labels after it, with at least two labels.
class EmailPattern {
  public:
    static constexpr std::string_view kExpression =
        R"([_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+)";

    // The first match that begins at or after `from`.
    static std::optional<EmailMatch> FindNext(std::string_view text, std::size_t from);

    // Calls onMatch(EmailMatch) for every match in order, each search starting after the last
    // match.
    template <typename OnMatch>
    static void ForEach(std::string_view text, OnMatch&& onMatch) {
        std::size_t from = 0;
        while (auto match = FindNext(text, from)) {
            onMatch(*match);
            from = match->end;
        }
    }

    // Whether the whole text is one address.
    static bool MatchesWhole(std::string_view text);
};

}  // namespace tolvane
