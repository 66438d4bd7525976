#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Our texts are bytes in UTF-8 (std::string); Qt's are UTF-16. Every text crosses here.
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);

// The lines as the text of a multi-line field, one after another with lineEnd between them.
template <typename Lines>
QString JoinLines(const Lines& lines, QStringView lineEnd) {
    QString text;
    bool first = true;
    for (const auto& line : lines) {
        if (!first) text += lineEnd;
        first = false;
        text += ToQString(line);
    }
    return text;
}

// Whether a line break at the very end of a text starts one more, empty line.
enum class FinalLineBreak { EndsTheLastLine, StartsAnEmptyLine };

// The lines of a multi-line field's text (split at "\n"); an empty text has none.
std::vector<std::string> SplitLines(const QString& text, FinalLineBreak finalBreak);

}  // namespace tolvane
