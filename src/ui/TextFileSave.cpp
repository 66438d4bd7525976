#include "ui/TextFileSave.h"

#include <QStringList>
#include <string>
#include <vector>

#include "results/ResultExport.h"
#include "session/SaveMenu.h"
#include "sources/AddressList.h"
#include "ui/QtText.h"
#include "ui/WindowDialogs.h"

namespace tolvane {

namespace {}  // namespace

void SaveLinesToChosenFile(WindowDialogs& dialogs, const QString& text) {
    if (text.isEmpty()) return;
    const QString file = dialogs.SaveFileName(ToQString(kTextSaveDialog.filter),
                                              ToQString(kTextSaveDialog.defaultExtension));
    if (file.isEmpty()) return;
    const std::vector<std::string> lines = SplitLines(text, FinalLineBreak::StartsAnEmptyLine);
    // As every save of the window, a failure leaves the old file and shows nothing.
    SaveAddressList(FromQString(file), lines);
}

}  // namespace tolvane
