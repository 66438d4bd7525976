#pragma once

#include <QDialog>

#include "engine/SearchEngine.h"
#include "sources/CookieMirror.h"
#include "ui/MiniBrowser.h"

class QLineEdit;
class QNetworkCookie;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace tolvane {

class SilentWebPage;

// "Mini browser": a small browser in which the user logs in to a site by hand. Each page it
// completes hands over the cookie text a request to that page would carry, HttpOnly cookies
// included, with the page's host. Made once and reused, so the page shown and the log-in last
// until the program ends; its profile is off the record, so its cookies live in memory only. It
// first opens on an empty page, having fetched nothing, and waits for an address.
class MiniBrowserDialog final : public QDialog, public MiniBrowser {
    Q_OBJECT
  public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 550;

    explicit MiniBrowserDialog(QWidget* parent = nullptr);
    ~MiniBrowserDialog() override;

    // MiniBrowser
    void Launch() override;
    void SetCookieListener(CookieListener listener) override;

    // Goes to the address in the address field; one typed without a scheme is taken as http.
    void Navigate();
    // What the last completed page handed over; empty until a page completes.
    const CapturedCookie& Captured() const { return captured_; }
    QWebEnginePage& Page() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void MirrorCookieStore();
    void CompletePage();

    QWebEngineProfile* profile_ = nullptr;
    SilentWebPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QLineEdit* address_ = nullptr;
    CookieMirror cookies_;
    CapturedCookie captured_;
    CookieListener listener_;
};

}  // namespace tolvane
