/*
 * Builds numbered address series from a template holding "@@@" and reads the link generator's
 * number fields. GenerateLinks does the substitution for both keyword result pages and the
 * generator. GenerateLinkSeries first checks for the marker and clamps its three values to the
 * fields' ranges. NumberFieldValue turns a field's text into an in-range value.
 */
#include "sources/LinkGenerator.h"

#include <algorithm>

#include "analysis/Ascii.h"
#include "analysis/TextHelpers.h"

namespace tolvane {

std::vector<std::string> GenerateLinks(std::string_view linkTemplate, std::int64_t start,
                                       std::int64_t count, std::int64_t step) {
    std::vector<std::string> links;
    if (count <= 0) return links;
    links.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Numbers are computed in 64 bits: start 1, step 10 and count 3 give 1, 11 and 21.
        links.push_back(
            ReplaceAll(kLinkNumberMarker, std::to_string(start + i * step), linkTemplate, false));
    }
    return links;
}

int NumberFieldValue(std::string_view text, const NumberFieldRange& range) {
    text = TrimControlAndSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign with no digits, or any non-digit as in "1.5" or "1e3", gives the minimum.
    if (text.empty() || !std::ranges::all_of(text, IsAsciiDigit)) return range.minimum;
    // A number of any length: past the range's ends its digits no longer matter.
    std::int64_t magnitude = 0;
    for (char digit : text) {
        // Capping at 2^40, above any int, prevents overflow however many digits there are, and the
        // clamp still lands on the right end: "99999999999999" gives the maximum.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (digit - '0'), std::int64_t{1} << 40);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, range.minimum, range.maximum));
}

std::optional<std::vector<std::string>> GenerateLinkSeries(std::string_view linkTemplate, int start,
                                                           int count, int step) {
    if (linkTemplate.find(kLinkNumberMarker) == std::string_view::npos) return std::nullopt;
    return GenerateLinks(
        linkTemplate, std::clamp(start, kGeneratorStartField.minimum, kGeneratorStartField.maximum),
        std::clamp(count, kGeneratorCountField.minimum, kGeneratorCountField.maximum),
        std::clamp(step, kGeneratorStepField.minimum, kGeneratorStepField.maximum));
}

}  // namespace tolvane
