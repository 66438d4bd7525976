/*
 * Builds the option help text. FillIn replaces each "{field}" of an option's value name and help
 * with text from the settings table, through ReadPlaceholder and PlaceholderText. HelpLines lays
 * the head and the help out in two columns. OptionLinesOf and OptionNames walk kCliOptions in
 * table order and keep the options InScope of the command.
 */
#include "app/OptionHelpText.h"

#include <algorithm>

#include "app/HelpPlaceholders.h"
#include "app/OptionValues.h"

namespace tolvane::cli {

namespace {

// "first..last" of a fixed choice's items.
std::string ItemsRangeText(SettingKey key) {
    const std::span<const std::string_view> items = Setting(key).items;
    // front and back are taken unchecked; ReadPlaceholder gives Items only for a choice whose item
    // list is not empty.
    return std::string(items.front()) + ".." + std::string(items.back());
}

std::string PlaceholderText(const Placeholder& placeholder) {
    switch (placeholder.kind) {
        case PlaceholderKind::Range:
            return RangeText(placeholder.setting);
        case PlaceholderKind::Items:
            return ItemsRangeText(placeholder.setting);
        case PlaceholderKind::Item:
            return std::string(ItemText(placeholder.setting, DefaultNumber(placeholder.setting)));
        case PlaceholderKind::Default:
            return DefaultDescription(placeholder.setting);
    }
    // Reached only when kind holds a value outside the enumeration, and gives an empty text.
    return {};
}

// The text with its fields filled in from the settings (see HelpPlaceholders.h). The option
// table's texts are checked when the program is compiled; a field that could not be filled
// would stay as it is written.
std::string FillIn(std::string_view text, const CliOption& option) {
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // When open is npos, find also returns npos, and the check below stops before either value
        // is used.
        const std::size_t close = text.find('}', open);
        // An unpaired '{' ends the scan, and the append after the loop copies the rest as written.
        if (open == std::string_view::npos || close == std::string_view::npos) break;
        result.append(text.substr(at, open - at));
        const std::string_view field = text.substr(open + 1, close - open - 1);
        if (const std::optional<Placeholder> placeholder = ReadPlaceholder(field, option.setting))
            result += PlaceholderText(*placeholder);
        else
            result.append(text.substr(open, close + 1 - open));
        at = close + 1;
    }
    result.append(text.substr(std::min(at, text.size())));
    return result;
}

}  // namespace

std::string HelpLines(std::string_view head, std::string_view help) {
    constexpr std::size_t kHelpColumn = 27;
    std::string first(head);
    // The head is padded to column 27, or gets one space when it is longer: a 30-character head
    // gets one space and its help starts at column 31.
    first.resize(std::max(first.size() + 1, kHelpColumn), ' ');
    std::string lines;
    std::size_t start = 0;
    // The <= makes an empty help still give one line with the head alone, and a help ending in
    // '\n' gives a last line of padding only: "a\n" gives two lines.
    for (bool isFirst = true; start <= help.size(); isFirst = false) {
        std::size_t end = help.find('\n', start);
        if (end == std::string_view::npos) end = help.size();
        lines += isFirst ? first : std::string(kHelpColumn, ' ');
        lines += help.substr(start, end - start);
        lines += '\n';
        start = end + 1;
    }
    return lines;
}

std::string OptionLines(const CliOption& option) {
    std::string head = "  " + std::string(option.name);
    // Only the CliOption form fills in fields; an OptionHelp's text is printed as written.
    if (!option.valueName.empty()) head += " " + FillIn(option.valueName, option);
    return HelpLines(head, FillIn(option.help, option));
}

std::string OptionLines(const OptionHelp& option) {
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    return HelpLines(head, option.help);
}

std::string OptionLinesOf(OptionScope command) {
    std::string lines;
    for (const CliOption& option : kCliOptions) {
        if (InScope(option, command)) lines += OptionLines(option);
    }
    return lines;
}

// The names of a command's options, wrapped as the help column is.
std::string OptionNames(OptionScope command) {
    constexpr std::size_t kLineWidth = 80;
    std::string lines;
    std::string line = " ";
    for (const CliOption& option : kCliOptions) {
        if (!InScope(option, command)) continue;
        // A name that would pass column 80, counting its leading space, starts a new line; every
        // line begins with a space, so a name at line start follows two spaces.
        if (line.size() + 1 + option.name.size() > kLineWidth) {
            lines += line + "\n";
            line = " ";
        }
        line += " ";
        line += option.name;
    }
    return lines + line + "\n";
}

}  // namespace tolvane::cli
