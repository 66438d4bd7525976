#include "ui/dialogs/MiniBrowserDialog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "sources/CookieSelection.h"
#include "ui/SilentWebPage.h"

namespace tolvane {

namespace {

BrowserCookie ToBrowserCookie(const QNetworkCookie& cookie) {
    BrowserCookie converted;
    converted.name = cookie.name().toStdString();
    converted.value = cookie.value().toStdString();
    converted.domain = cookie.domain().toStdString();
    converted.path = cookie.path().toStdString();
    converted.secure = cookie.isSecure();
    if (!cookie.isSessionCookie()) converted.expires = cookie.expirationDate().toSecsSinceEpoch();
    return converted;
}

// The host as the cookie store and the crawler's requests spell it: an international name in
// its ASCII form, an IPv6 address in brackets.
std::string CookieHostOf(const QUrl& url) {
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return host.toStdString();
}

bool IsEnterRelease(const QEvent& event) {
    if (event.type() != QEvent::KeyRelease) return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

MiniBrowserDialog::MiniBrowserDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Mini browser"));
    // No storage name: an off-the-record profile, whose cookies end with the program.
    profile_ = new QWebEngineProfile(this);
    page_ = new SilentWebPage(profile_, this);
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    page_->setAudioMuted(true);
    MirrorCookieStore();
    BuildControls();
    connect(page_, &QWebEnginePage::loadFinished, this, [this] { CompletePage(); });

    resize(kWidth, kHeight);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

MiniBrowserDialog::~MiniBrowserDialog() {
    // The page goes before its profile, and tells nobody of a load it ends on the way.
    disconnect(page_, nullptr, this, nullptr);
    listener_ = nullptr;
    delete view_;
    delete page_;
    delete profile_;
}

void MiniBrowserDialog::BuildControls() {
    auto* tabs = new QTabWidget(this);
    auto* login = new QWidget(tabs);
    auto* grid = new QGridLayout(login);
    auto* caption = new QLabel(QStringLiteral("Adress:"), login);
    address_ = new QLineEdit(login);
    address_->setObjectName(QStringLiteral("AddressField"));
    address_->setAccessibleName(caption->text());
    caption->setBuddy(address_);
    address_->installEventFilter(this);
    auto* go = new QPushButton(QStringLiteral("Go"), login);
    // Neither button is a default button: Enter belongs to the address field and the page.
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, [this] { Navigate(); });
    view_ = new QWebEngineView(login);
    view_->setObjectName(QStringLiteral("BrowserView"));
    view_->setPage(page_);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(go, 0, 2);
    grid->addWidget(view_, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    tabs->addTab(login, QStringLiteral("Login to secured site"));

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void MiniBrowserDialog::MirrorCookieStore() {
    QWebEngineCookieStore* store = profile_->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) { cookies_.Add(ToBrowserCookie(cookie)); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie& cookie) { cookies_.Remove(ToBrowserCookie(cookie)); });
}

void MiniBrowserDialog::Launch() {
    exec();
}

void MiniBrowserDialog::SetCookieListener(CookieListener listener) {
    listener_ = std::move(listener);
}

QWebEnginePage& MiniBrowserDialog::Page() const {
    return *page_;
}

void MiniBrowserDialog::Navigate() {
    page_->load(QUrl::fromUserInput(address_->text().trimmed()));
}

void MiniBrowserDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the desktop shows its page as it was.
    if (event->spontaneous()) return;
    // Nothing is fetched before the user has given an address.
    if (!address_->text().trimmed().isEmpty()) Navigate();
    address_->setFocus();
}

bool MiniBrowserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == address_ && IsEnterRelease(*event)) Navigate();
    return QDialog::eventFilter(watched, event);
}

// A page of the top-level document has completed, whether it loaded or failed: the cookie a
// request to it would carry (empty or not) replaces the captured one.
void MiniBrowserDialog::CompletePage() {
    const QUrl location = page_->url();
    const CookieRequest request{location.scheme().toStdString(), CookieHostOf(location),
                                location.path(QUrl::FullyEncoded).toStdString()};
    captured_ = CapturedCookie{
        SelectCookieText(cookies_.Cookies(), request, QDateTime::currentSecsSinceEpoch()),
        request.host};
    if (listener_) listener_(captured_);
    address_->setText(location.toString());
    setWindowTitle(page_->title() + QStringLiteral("-Mini browser"));
}

}  // namespace tolvane
