#pragma once

#include <QString>

namespace tolvane {

class WindowDialogs;

// "Save" of a list field: asks the text save dialog for a file and writes the field's lines to
// it, each ended by CR LF, replacing the file whole. An empty text opens no dialog; a cancelled
// dialog writes nothing.
void SaveLinesToChosenFile(WindowDialogs& dialogs, const QString& text);

}  // namespace tolvane
