#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The marker of a link template that the generated numbers replace.
inline constexpr std::string_view kLinkNumberMarker = "@@@";

inline constexpr const char* kPatternNotFoundMessage =
    "Pattern \"@@@\" not found in link template,links can not be generated";

// `count` addresses: address i is the template with every "@@@" (left to right, without
// overlap) replaced by start + i * step in decimal. A count of 0 or less gives none.
std::vector<std::string> GenerateLinks(std::string_view linkTemplate, std::int64_t start,
                                       std::int64_t count, std::int64_t step);

// A number field of the link generator: its range and the value it shows at first.
struct NumberFieldRange {
    int minimum;
    int maximum;
    int initial;
};
inline constexpr NumberFieldRange kGeneratorStartField{0, 100000, 1};  // "Start:"
inline constexpr NumberFieldRange kGeneratorStepField{1, 100000, 1};   // "Step:"
inline constexpr NumberFieldRange kGeneratorCountField{1, 5000, 100};  // "How many links:"

// The value a number field holds for its text: a decimal integer (sign allowed, blanks around
// it ignored) clamped to the range; any other text counts as the minimum.
int NumberFieldValue(std::string_view text, const NumberFieldRange& range);

// The generator's "Generate": the series for the template with the three fields' values
// clamped to their ranges, or nothing when the template lacks "@@@" (the dialog then shows
// kPatternNotFoundMessage and keeps its output).
std::optional<std::vector<std::string>> GenerateLinkSeries(std::string_view linkTemplate, int start,
                                                           int count, int step);

}  // namespace tolvane
