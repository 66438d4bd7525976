/*
 * Converts text between UTF-8 std::string and QString, and splits a field's text into lines.
 */
#include "ui/QtText.h"

#include <QStringList>

namespace tolvane {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    return text.toStdString();
}

std::vector<std::string> SplitLines(const QString& text, FinalLineBreak finalBreak) {
    std::vector<std::string> lines;
    // An empty text gives no lines at all, not one empty line.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(FromQString(line));
    // split leaves an empty last part after a trailing "\n": "a\nb\n" gives "a", "b", "", and this
    // drops the "".
    if (finalBreak == FinalLineBreak::EndsTheLastLine && text.endsWith(QLatin1Char('\n')))
        lines.pop_back();
    return lines;
}

}  // namespace tolvane
