/*
 * Describes the "Save" menu's four entries and the two forms of its save dialog. Each command
 * names its export format, its picture and which dialog form its file dialog takes.
 */
#pragma once

#include <array>
#include <string_view>

#include "results/ResultExport.h"

namespace tolvane {

// Text goes with three of the four commands below, and Csv only with the Excel CSV one.
enum class SaveDialogKind { Text, Csv };

struct SaveDialogForm {
    std::string_view filter;  // caption, bar, pattern
    std::string_view defaultExtension;
};

inline constexpr SaveDialogForm kTextSaveDialog{"Text file (.txt)|*.txt", ".txt"};
inline constexpr SaveDialogForm kCsvSaveDialog{"Excel CSV (Comma delimited)(.csv)|*.csv", ".csv"};

struct SaveMenuCommand {
    ResultExport format;
    std::string_view caption;
    int picture;  // index in the window's shared image list
    SaveDialogKind dialog;
};

// The "Save" menu, in its order.
inline constexpr std::array<SaveMenuCommand, 4> kSaveMenu{{
    {ResultExport::EmailsLineByLine, "Save as text file (E-mails line by line)", 5,
     SaveDialogKind::Text},
    {ResultExport::EmailsCommaSeparated, "Save as text file (E -mails coma separated)", 5,
     SaveDialogKind::Text},
    {ResultExport::ExcelCsv, "Save as Excel file (CSV file)", 4, SaveDialogKind::Csv},
    {ResultExport::LineByLine, "Save Line by Line", 5, SaveDialogKind::Text},
}};

}  // namespace tolvane
