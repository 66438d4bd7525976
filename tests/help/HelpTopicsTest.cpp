// The help topics state every option of their page with the default and range the program uses:
// those of the settings table and of the link generator's number fields.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sources/LinkGenerator.h"
#include "storage/SettingsTable.h"

namespace tolvane {
namespace {

// The cells of one row of an options table (Option, Default, Range, What it does) as text.
using TableRow = std::vector<std::string>;

// Reads help topic N from TOLVANE_HELP_DIR. A missing file gives an empty text, so the caller then
// reports that no row was found rather than failing here.
std::string ReadTopic(int number) {
    const std::filesystem::path path =
        std::filesystem::path(TOLVANE_HELP_DIR) / ("topic-" + std::to_string(number) + ".html");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of an HTML fragment: tags dropped, the few references the topics use decoded, runs of
// white space made one space.
std::string PlainText(std::string_view html) {
    // Only these six references are decoded, and any other is copied as it stands. &nbsp; becomes
    // a plain space, so it collapses with the blanks around it.
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
        {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        // Every tag becomes a space, so the words on either side of it cannot merge. A tag with no
        // closing '>' drops the rest of the text.
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            i = end == std::string_view::npos ? html.size() : end + 1;
            text += ' ';
            continue;
        }
        bool decoded = false;
        for (const auto& [reference, character] : kReferences) {
            if (html.substr(i).starts_with(reference)) {
                text += character;
                i += reference.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) text += html[i++];
    }
    // Leading blanks are dropped and each run becomes one space, and a trailing space is removed
    // afterwards: "  a\n  b " becomes "a b".
    std::string compact;
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (compact.empty() || compact.back() == ' ')) continue;
        compact += blank ? ' ' : c;
    }
    if (!compact.empty() && compact.back() == ' ') compact.pop_back();
    return compact;
}

// The rows of the topic's options tables that have cells (the header rows have none).
std::vector<TableRow> OptionRows(const std::string& html) {
    std::vector<TableRow> rows;
    // Each options table is read up to its </table>. Once find returns npos, the row and cell
    // bounds stop their loops.
    for (std::size_t table = html.find("<table class=\"options\">"); table != std::string::npos;
         table = html.find("<table class=\"options\">", table + 1)) {
        const std::size_t tableEnd = html.find("</table>", table);
        for (std::size_t row = html.find("<tr>", table); row < tableEnd;
             row = html.find("<tr>", row + 1)) {
            const std::size_t rowEnd = html.find("</tr>", row);
            TableRow cells;
            for (std::size_t cell = html.find("<td>", row); cell < rowEnd;
                 cell = html.find("<td>", cell + 1)) {
                const std::size_t cellEnd = html.find("</td>", cell);
                // A cell's text starts just after the four characters of "<td>" and ends at its
                // "</td>".
                cells.push_back(
                    PlainText(std::string_view(html).substr(cell + 4, cellEnd - cell - 4)));
            }
            // Header rows hold only <th> cells, so they give no cells and are skipped.
            if (!cells.empty()) rows.push_back(std::move(cells));
        }
    }
    return rows;
}

bool Contains(std::string_view text, std::string_view part) {
    // The part goes through PlainText too, so an expected text with references or odd spacing
    // compares like the cell text.
    return text.find(PlainText(part)) != std::string_view::npos;
}

// The word stands alone: "checked" is not found in "unchecked".
bool HasWord(std::string_view text, std::string_view word) {
    // The search goes on past an embedded match: in "unchecked; checked" the first match of
    // "checked" is rejected and the second is accepted.
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
        const bool before = at > 0 && isWordByte(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end < text.size() && isWordByte(text[end]);
        if (!before && !after) return true;
    }
    return false;
}

// Returns the first row whose Option cell contains the label. The pointer stays valid only while
// rows lives. row[0] exists because OptionRows keeps only rows that have cells.
const TableRow* RowFor(const std::vector<TableRow>& rows, std::string_view label) {
    for (const TableRow& row : rows) {
        if (Contains(row[0], label)) return &row;
    }
    return nullptr;
}

// Internal settings have no help topic, and 0 tells the caller to skip them.
int TopicOf(SettingPage page) {
    switch (page) {
        case SettingPage::Site:
            return 200;
        case SettingPage::Keywords:
            return 210;
        case SettingPage::List:
            return 220;
        case SettingPage::Options:
            return 230;
        case SettingPage::Settings:
            return 240;
        case SettingPage::Files:
            return 280;
        case SettingPage::Internal:
            return 0;
    }
    return 0;
}

// The label of a field that shows no caption of its own: the engine drop-down, and the number
// fields that stand beside the check box switching them on.
std::string_view RowLabel(const SettingDefinition& setting) {
    switch (setting.id) {
        case SettingKey::EngineChoice:
            return "Search engine";
        case SettingKey::LinkLengthLimit:
            return Setting(SettingKey::LinkLengthLimitOn).caption;
        case SettingKey::FileSizeLimitKb:
            return Setting(SettingKey::SkipLargeFiles).caption;
        case SettingKey::AutoSaveMinutes:
            return Setting(SettingKey::AutoSaveOn).caption;
        default:
            return setting.caption;
    }
}

// For example, 1 and 60 give "1 to 60".
std::string RangeText(int minimum, int maximum) {
    return std::to_string(minimum) + " to " + std::to_string(maximum);
}

// Why the Default cell does not state the setting's default, or nothing.
std::string DefaultFault(const SettingDefinition& setting, std::string_view cell) {
    // Radio flags must say "selected" or "not selected", and other flags "checked" or "unchecked",
    // with HasWord keeping one word from matching inside the other. A number must appear as a
    // standalone word. A choice of -1 and an empty text must say "empty", and any other default
    // must appear as its item text or text.
    const bool stated = [&] {
        switch (setting.kind) {
            case SettingKind::Flag:
                if (setting.radioGroup != RadioGroup::None) {
                    return setting.defaultNumber != 0
                               ? HasWord(cell, "selected") && !Contains(cell, "not selected")
                               : Contains(cell, "not selected");
                }
                return setting.defaultNumber != 0
                           ? HasWord(cell, "checked") && !HasWord(cell, "unchecked")
                           : HasWord(cell, "unchecked") && !HasWord(cell, "checked");
            case SettingKind::Number:
                return HasWord(cell, std::to_string(setting.defaultNumber));
            case SettingKind::Choice:
                return setting.defaultNumber < 0
                           ? HasWord(cell, "empty")
                           : Contains(cell, ItemText(setting.id, setting.defaultNumber));
            case SettingKind::Text:
                return setting.defaultText.empty() ? HasWord(cell, "empty")
                                                   : Contains(cell, setting.defaultText);
        }
        return false;
    }();
    // An empty result means the default is stated, which is why the caller tests fault.empty().
    return stated ? std::string() : "the default cell \"" + std::string(cell) + "\"";
}

TEST(HelpTopics, StateEveryOptionOfTheirPageWithItsDefaultAndRange) {
    for (const SettingDefinition& setting : kSettingsTable) {
        const int topic = TopicOf(setting.page);
        if (topic == 0) continue;
        const std::vector<TableRow> rows = OptionRows(ReadTopic(topic));
        const std::string_view label = RowLabel(setting);
        // The row must have at least the Option, Default and Range cells.
        const TableRow* row = RowFor(rows, label);
        if (row == nullptr || row->size() < 3) {
            ADD_FAILURE() << setting.key << ": topic " << topic << " has no row for \"" << label
                          << "\"";
            // Keep checking the remaining settings after a failure instead of stopping the test.
            continue;
        }
        const std::string fault = DefaultFault(setting, (*row)[1]);
        EXPECT_TRUE(fault.empty()) << setting.key << " in topic " << topic << ": " << fault;
        // Only number settings state a range.
        if (setting.kind == SettingKind::Number) {
            EXPECT_TRUE(
                Contains((*row)[2], RangeText(setting.range.minimum, setting.range.maximum)))
                << setting.key << " in topic " << topic << ": the range cell \"" << (*row)[2]
                << "\"";
        }
    }
}

TEST(HelpTopics, LinkGeneratorTopicStatesItsNumberFields) {
    struct Field {
        std::string_view label;
        NumberFieldRange range;
    };
    const Field fields[] = {{"Start:", kGeneratorStartField},
                            {"Step:", kGeneratorStepField},
                            {"How many links:", kGeneratorCountField}};
    // Topic 260 documents the link generator's Start, Step and count fields, which have no
    // settings table entry.
    const std::vector<TableRow> rows = OptionRows(ReadTopic(260));
    for (const Field& field : fields) {
        const TableRow* row = RowFor(rows, field.label);
        // ASSERT because the row pointer is dereferenced just below.
        ASSERT_TRUE(row != nullptr && row->size() >= 3) << field.label;
        EXPECT_TRUE(HasWord((*row)[1], std::to_string(field.range.initial)))
            << field.label << " default cell \"" << (*row)[1] << "\"";
        EXPECT_TRUE(Contains((*row)[2], RangeText(field.range.minimum, field.range.maximum)))
            << field.label << " range cell \"" << (*row)[2] << "\"";
    }
}

// The table reader itself: a fragment with references, tags inside cells and a header row.
TEST(HelpTopics, OptionRowsReadCellsAsPlainText) {
    // The header row gives no row. The newline and indentation inside the first cell collapse to
    // one space. "<code>*.txt</code> &amp; more" reads as "*.txt & more".
    const std::vector<TableRow> rows = OptionRows(
        "<table class=\"options\">\n<tr><th>Option</th><th>Default</th></tr>\n"
        "<tr><td>Use URL filter from &quot;Search\n  on site&quot; page</td>"
        "<td><code>*.txt</code> &amp; more</td></tr>\n</table>");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0], (TableRow{"Use URL filter from \"Search on site\" page", "*.txt & more"}));
    EXPECT_TRUE(HasWord("unchecked; 256", "unchecked"));
    EXPECT_FALSE(HasWord("unchecked; 256", "checked"));
    // The digit after "256" makes it part of a longer word, so HasWord does not find it.
    EXPECT_FALSE(HasWord("2560", "256"));
}

}  // namespace
}  // namespace tolvane
