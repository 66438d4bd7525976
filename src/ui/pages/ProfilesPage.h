#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tolvane {

// The second internal page: the engine profile text, the chosen engine's profile, and what the
// last keyword Start built.
class ProfilesPage final : public QWidget {
    Q_OBJECT
  public:
    explicit ProfilesPage(QWidget* parent);

    QPlainTextEdit* profileText = nullptr;      // Memo6
    QPlainTextEdit* selectedProfile = nullptr;  // Memo7
    QPlainTextEdit* resultPages = nullptr;      // Memo8
};

}  // namespace tolvane
