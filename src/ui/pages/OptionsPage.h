#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tolvane {

// "Options": the e-mail, page content and site filters, the choice for earlier results, the
// link length limit and the recent addresses switch.
class OptionsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit OptionsPage(QWidget* parent);

    QPlainTextEdit* userNameExclusions = nullptr;  // Memo2
    QPlainTextEdit* domainExclusions = nullptr;    // Memo3
    QPlainTextEdit* domainInclusions = nullptr;    // Memo12
    QPlainTextEdit* siteExclusions = nullptr;      // Memo9
};

}  // namespace tolvane
