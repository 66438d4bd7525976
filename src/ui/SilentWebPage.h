#pragma once

#include <QWebEnginePage>

namespace tolvane {

// A web page that shows no dialog boxes of its own: an alert is dropped, a confirmation is taken
// as accepted (which also lets a page that asks before it is left be left) and a prompt as
// cancelled.
class SilentWebPage final : public QWebEnginePage {
    Q_OBJECT
  public:
    SilentWebPage(QWebEngineProfile* profile, QObject* parent);

  protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
};

}  // namespace tolvane
