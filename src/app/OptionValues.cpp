/*
 * Reads command-line option values into the crawl's settings. Each Apply function checks a value,
 * returns a UsageError built by BadValue when it is wrong, and otherwise stores it through
 * SettingsOf, which reaches target.crawl. Depth options map a depth number, or "all", to an index
 * in the setting's item list, and HasNoLimitItem tells the two list layouts apart. RangeText and
 * DefaultDescription give the texts that help and error messages show for a setting.
 */
#include "app/OptionValues.h"

#include <algorithm>
#include <charconv>

#include "engine/ProxyScheme.h"

namespace tolvane::cli {

namespace {

std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x", " 12", "+3" and "" are refused, and so is any
    // value outside low..high or too large for an int.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The depth lists: the long one begins with "no limit" (item 0), so item d + 1 is depth d;
// in the short one item d is depth d.
bool HasNoLimitItem(SettingKey key) {
    return Setting(key).items.front() == kLongDepthItems[0];
}

int DepthOffset(SettingKey key) {
    return HasNoLimitItem(key) ? 1 : 0;
}

int MaxDepth(SettingKey key) {
    // A long list of 11 items ("no limit", then depths 0..9) gives 11 - 1 - 1 = 9; a short list of
    // 6 items gives 5.
    return static_cast<int>(Setting(key).items.size()) - 1 - DepthOffset(key);
}

// A number option's value within its setting's range.
std::optional<int> RangedValue(const CliOption& option, const std::string& value) {
    const SettingRange range = RangeOf(*option.setting);
    return ParseInt(value, range.minimum, range.maximum);
}

std::optional<OutputFormat> ParseFormat(const std::string& text) {
    if (text == "csv") return OutputFormat::Csv;
    if (text == "lines") return OutputFormat::Lines;
    if (text == "comma") return OutputFormat::Comma;
    if (text == "rows") return OutputFormat::Rows;
    if (text == "jsonl") return OutputFormat::Jsonl;
    return std::nullopt;
}

// The items of a fixed choice, as an error message lists them.
std::string ItemsList(SettingKey key) {
    const std::span<const std::string_view> items = Setting(key).items;
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items a, b, c give "a, b or c", and a single item is listed alone.
        if (i != 0) list += i + 1 == items.size() ? " or " : ", ";
        list += items[i];
    }
    return list;
}

}  // namespace

UsageError BadValue(const CliOption& option, const std::string& value,
                    const std::string& expected) {
    return UsageError{"option " + std::string(option.name) + " takes " + expected + ", not '" +
                      value + "'"};
}

Settings& SettingsOf(OptionTarget& target) {
    return target.crawl->settings;
}

bool IsKeywordSearch(const OptionTarget& target) {
    return target.crawl->tab == SearchTab::Keywords;
}

std::string RangeText(SettingKey key) {
    const SettingDefinition& setting = Setting(key);
    // A choice is treated as a depth list here, so its range is its depths, not its item indexes.
    if (setting.kind == SettingKind::Choice) return "0.." + std::to_string(MaxDepth(key));
    return std::to_string(setting.range.minimum) + ".." + std::to_string(setting.range.maximum);
}

std::string DefaultDescription(SettingKey key) {
    const SettingDefinition& setting = Setting(key);
    if (setting.kind == SettingKind::Text) return "\"" + std::string(setting.defaultText) + "\"";
    if (setting.kind != SettingKind::Choice) return std::to_string(setting.defaultNumber);
    // Item 0 of a long list is "no limit" and is shown as "all"; any other index minus the offset
    // is the depth, so item 4 of a long list shows as 3.
    if (HasNoLimitItem(key) && setting.defaultNumber == 0) return "all";
    return std::to_string(setting.defaultNumber - DepthOffset(key));
}

std::optional<int> DepthItem(SettingKey key, const std::string& text) {
    // "all" becomes item 0 only on a list that has that item; elsewhere it fails the number parse.
    // Depth 2 is item 3 on a long list and item 2 on a short one.
    if (text == "all" && HasNoLimitItem(key)) return 0;
    const std::optional<int> depth = ParseInt(text, 0, MaxDepth(key));
    if (!depth) return std::nullopt;
    return *depth + DepthOffset(key);
}

OptionResult ApplyText(const CliOption& option, const std::string& value, OptionTarget& target) {
    SettingsOf(target).SetText(*option.setting, value);
    return std::nullopt;
}

OptionResult ApplyCheck(const CliOption& option, const std::string&, OptionTarget& target) {
    // The value is ignored, because a switch always checks its box.
    SettingsOf(target).SetFlag(*option.setting, true);
    return std::nullopt;
}

OptionResult ApplyNumber(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> number = RangedValue(option, value);
    if (!number) return BadValue(option, value, RangeText(*option.setting));
    SettingsOf(target).SetNumber(*option.setting, *number);
    return std::nullopt;
}

OptionResult ApplyCheckedNumber(const CliOption& option, const std::string& value,
                                OptionTarget& target, SettingKey checkBox) {
    // The box is checked only when the number was accepted, so a bad value leaves both settings
    // unchanged.
    if (OptionResult error = ApplyNumber(option, value, target)) return error;
    SettingsOf(target).SetFlag(checkBox, true);
    return std::nullopt;
}

OptionResult ApplyContentWords(const CliOption& option, const std::string& value,
                               OptionTarget& target) {
    // ApplyText never fails, so the filter is always turned on together with its word list.
    SettingsOf(target).SetFlag(SettingKey::ContentFilterOn, true);
    return ApplyText(option, value, target);
}

OptionResult ApplyFormat(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<OutputFormat> format = ParseFormat(value);
    if (!format) return BadValue(option, value, "csv, lines, comma, rows or jsonl");
    *target.format = *format;
    return std::nullopt;
}

OptionResult ApplyOutput(const CliOption& option, const std::string& value, OptionTarget& target) {
    // An empty FILE is refused, because ResultOutput takes an empty file name to mean writing to
    // the stream.
    if (value.empty()) return BadValue(option, value, "a FILE");
    *target.outputFile = value;
    return std::nullopt;
}

OptionResult ApplyDepth(const CliOption& option, const std::string& value, OptionTarget& target) {
    // On a keyword search the value always goes to KeywordsDepth and is checked against that list,
    // whatever setting the option names.
    if (IsKeywordSearch(target)) {
        const std::optional<int> item = DepthItem(SettingKey::KeywordsDepth, value);
        if (!item) return BadValue(option, value, RangeText(SettingKey::KeywordsDepth));
        SettingsOf(target).SetChoice(SettingKey::KeywordsDepth, *item);
        return std::nullopt;
    }
    const std::optional<int> item = DepthItem(*option.setting, value);
    // Otherwise the option's own setting decides which values are valid, and the one item is
    // stored in both SiteDepth and ListDepth.
    if (!item) return BadValue(option, value, "all or " + RangeText(*option.setting));
    SettingsOf(target).SetChoice(SettingKey::SiteDepth, *item);
    SettingsOf(target).SetChoice(SettingKey::ListDepth, *item);
    return std::nullopt;
}

OptionResult ApplyExternalDepth(const CliOption& option, const std::string& value,
                                OptionTarget& target) {
    const std::optional<int> item = DepthItem(*option.setting, value);
    if (!item) return BadValue(option, value, RangeText(*option.setting));
    SettingsOf(target).SetChoice(*option.setting, *item);
    return std::nullopt;
}

OptionResult ApplyProxy(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), 1, 65535))
        return BadValue(option, value, "HOST:PORT or SCHEME://HOST:PORT");
    // The host is checked before anything is set, so a refused proxy leaves UseProxy and the proxy
    // texts unchanged.
    if (std::optional<std::string> refusal = ProxyHostRefusal(value.substr(0, colon)))
        return UsageError{"option " + std::string(option.name) + ": " + *refusal};
    Settings& settings = SettingsOf(target);
    settings.SetFlag(SettingKey::UseProxy, true);
    settings.SetText(SettingKey::ProxyHost, value.substr(0, colon));
    // The port is stored as the text that was checked, so "0080" stays "0080" although it parsed
    // as 80.
    settings.SetText(SettingKey::ProxyPort, value.substr(colon + 1));
    return std::nullopt;
}

OptionResult ApplyPages(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::span<const std::string_view> items = Setting(*option.setting).items;
    // Matching is exact and case-sensitive, and the stored value is the matched item's index.
    const auto item = std::find(items.begin(), items.end(), value);
    if (item == items.end()) return BadValue(option, value, ItemsList(*option.setting));
    SettingsOf(target).SetChoice(*option.setting, static_cast<int>(item - items.begin()));
    return std::nullopt;
}

OptionResult ApplyAgent(const CliOption& option, const std::string& value, OptionTarget& target) {
    // Index -1 lies outside the item list; the value is then stored as typed text, with no check.
    SettingsOf(target).SetChoice(*option.setting, -1);
    SettingsOf(target).SetTypedText(*option.setting, value);
    return std::nullopt;
}

OptionResult ApplyEngine(const CliOption& option, const std::string& value, OptionTarget& target) {
    // Whether the profile text has a section of that name is known only once it is read.
    if (value.empty()) return BadValue(option, value, "an engine's NAME");
    target.crawl->engineName = value;
    return std::nullopt;
}

}  // namespace tolvane::cli
