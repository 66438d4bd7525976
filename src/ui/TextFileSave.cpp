#include "ui/TextFileSave.h"

#include <QStringList>
#include <string>
#include <vector>

#include "results/ResultExport.h"
#include "sources/AddressList.h"
#include "ui/WindowDialogs.h"

namespace tolvane {

namespace {

QString ViewText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void SaveLinesToChosenFile(WindowDialogs& dialogs, const QString& text) {
    if (text.isEmpty()) return;
    const QString file = dialogs.SaveFileName(ViewText(kTextSaveDialog.filter),
                                              ViewText(kTextSaveDialog.defaultExtension));
    if (file.isEmpty()) return;
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    // As every save of the window, a failure leaves the old file and shows nothing.
    SaveAddressList(file.toStdString(), lines);
}

}  // namespace tolvane
