// The window's events: page changes, the Enter key, resizing, the engine choice, the mini
// browser, closing.
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "session/ConfirmQuit.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindow.h"
#include "ui/MiniBrowser.h"
#include "ui/QtText.h"
#include "ui/SettingFields.h"
#include "ui/SettingsBinder.h"
#include "ui/WindowDialogs.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/KeywordsPage.h"
#include "ui/pages/ListPage.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/ProfilesPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/SitePage.h"

namespace tolvane {

namespace {

// The fields in which releasing Enter is a click on "Start".
constexpr SettingKey kStartOnEnter[] = {
    SettingKey::StartingUrl,     SettingKey::AllWords,        SettingKey::ExactPhrase,
    SettingKey::WithoutWords,    SettingKey::AnyWords,        SettingKey::ResultsFromSite,
    SettingKey::ContentAllWords, SettingKey::ContentAnyWords, SettingKey::ContentExactPhrase,
};

// Status panel 0 is 300 pixels wide at the window's first width and takes every pixel the
// window gains or loses; the other panels keep theirs.
constexpr int kFirstPanelWidth = 300;
constexpr int kFirstPanelOtherShare = MainWindow::kWidth - kFirstPanelWidth;

bool IsEnterRelease(const QEvent& event) {
    if (event.type() != QEvent::KeyRelease) return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

void MainWindow::ConnectEvents() {
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnPageShown(index); });
    connect(start_, &QPushButton::clicked, this, [this] { StartSearch(); });
    connect(stop_, &QPushButton::clicked, this, [this] { PauseOrContinue(); });
    connect(save_, &QPushButton::clicked, this,
            [this] { saveMenu_->popup(save_->mapToGlobal(QPoint(0, save_->height()))); });
    connect(about_, &LinkLabel::clicked, this, [this] { ShowAbout(); });
    connect(help_, &QPushButton::clicked, this, [this] { ShowHelpTopic(); });
    connect(keywords_->engine, &QComboBox::currentIndexChanged, this, [this] { SelectEngine(); });
    connect(settingsPage_->miniBrowser, &QPushButton::clicked, this, [this] {
        if (miniBrowser_ != nullptr) miniBrowser_->Launch();
    });
    // The engine is selected again when its drop-down closes, changed or not.
    QWidget* popup = keywords_->engine->view()->parentWidget();
    popup->installEventFilter(this);
    enginePopup_ = popup;

    for (SettingKey key : kStartOnEnter) {
        QWidget* field = binder_->Field(key);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            field = combo->lineEdit();
        field->installEventFilter(this);
    }

    settings_ = binder_->Read();
    binder_->KeepCurrent(settings_, this, [this](SettingKey key) { OnSettingChanged(key); });
}

void MainWindow::OnSettingChanged(SettingKey key) {
    // Unchecking "Show recent addresses in Starting URL field" forgets the saved addresses.
    if (key == SettingKey::ShowRecentAddresses && !settings_.Flag(key))
        ForgetRecentAddresses(services_.folders.dataFolder);
}

void MainWindow::OnPageShown(int index) {
    switch (static_cast<WindowPage>(index)) {
        case WindowPage::Keywords:
            SelectEngine();
            [[fallthrough]];
        case WindowPage::Site:
        case WindowPage::List:
            start_->setEnabled(site_->startingUrl->isEnabled());
            break;
        case WindowPage::Options:
        case WindowPage::Settings:
            start_->setEnabled(false);
            break;
        default:
            break;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == enginePopup_ && event->type() == QEvent::Hide) {
        SelectEngine();
        return QMainWindow::eventFilter(watched, event);
    }
    if (IsEnterRelease(*event) && start_->isEnabled()) StartSearch();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetMiniBrowser(MiniBrowser& browser) {
    miniBrowser_ = &browser;
    // Taken at every page, read by the engine only at Start.
    browser.SetCookieListener(
        [this](const CapturedCookie& captured) { engine_->SetCapturedCookie(captured); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    panels_[0]->setFixedWidth(std::max(0, statusBar()->width() - kFirstPanelOtherShare));
    SelectEngine();
}

void MainWindow::SelectEngine() {
    const QString name = keywords_->engine->currentText();
    const std::filesystem::path logo =
        EngineLogoPath(services_.folders.programFolder, name.toStdString());
    // A logo that cannot be read leaves the picture as it was.
    if (QPixmap picture; picture.load(QString::fromStdString(logo.string())))
        keywords_->logo->setPixmap(picture);
    keywords_->CentreLogo();
    selectedProfile_ = SelectedProfile(profiles_, name.toStdString());
    profilesPage_->selectedProfile->setPlainText(JoinLines(selectedProfile_, u"\r\n"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QuitDecision decision = ConfirmQuit(results_);
    if (decision == QuitDecision::AskToSave) {
        decision = ConfirmQuitAnswered(services_.dialogs.AskYesNo(
            QString::fromLatin1(kSaveBeforeQuitQuestion.data(), kSaveBeforeQuitQuestion.size())));
    }
    if (decision == QuitDecision::ShowSaveMenuAndStayOpen) {
        saveMenu_->popup(QCursor::pos());
        event->ignore();
        return;
    }
    // A folder scan still running ends here; the location field shows its own text again.
    folderScan_->Cancel();
    CloseSession(services_.folders, *this, services_.credentials);
    event->accept();
}

}  // namespace tolvane
