/*
 * Overrides the page's three script dialog hooks so that an alert, confirm or prompt call returns
 * at once and shows nothing.
 */
#include "ui/SilentWebPage.h"

namespace tolvane {

SilentWebPage::SilentWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
}

void SilentWebPage::javaScriptAlert(const QUrl&, const QString&) {
}

bool SilentWebPage::javaScriptConfirm(const QUrl&, const QString&) {
    return true;
}

bool SilentWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

}  // namespace tolvane
