// The window as the search engine's view: its options, its run states and its status.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "engine/SettingsOptions.h"
#include "ui/BusyIndicator.h"
#include "ui/ImageList.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/ResultsModel.h"
#include "ui/SettingsBinder.h"
#include "ui/StatusPanels.h"
#include "ui/WindowDialogs.h"
#include "ui/pages/DiagnosticsPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/ListPage.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/ProfilesPage.h"
#include "ui/pages/SitePage.h"

namespace tolvane {

namespace {

// The stop button's caption is also its state. PauseOrContinue compares it against kStopPause, so
// SetRunState must set exactly these texts.
const QString kStopPause = QStringLiteral("Stop/Pause");
const QString kContinue = QStringLiteral("Continue");

}  // namespace

// startingSearch_ is true only while the engine's StartSearch runs. A Running state reported
// during that call clears the status panels; Running after Continue keeps them. The catch clears
// the flag before rethrowing, so a failed start leaves no stale flag.
void MainWindow::StartSearch() {
    startingSearch_ = true;
    try {
        SearchOptions options = CurrentSearchOptions();
        // This is read before options is moved into the engine.
        const bool checkDomains = options.filters.checkDomains;
        // The domain check is replaced only when the engine reports that the search started. A
        // refused start keeps the previous stage and column.
        if (engine_->StartSearch(std::move(options)).Started()) UseDomainCheck(checkDomains);
    } catch (...) {
        startingSearch_ = false;
        throw;
    }
    startingSearch_ = false;
}

void MainWindow::UseDomainCheck(bool checked) {
    // The check of the search before goes with its answers still due: a new search asks
    // afresh.
    domainCheck_.reset();
    // Destroying the old stage first means its late answers cannot reach the set cleared here.
    domainsAnswered_.clear();
    if (checked) {
        domainCheck_ = std::make_unique<DomainCheckStage>(
            services_.domainCheckers, [this](const std::string& address, MailDomainStatus status) {
                ShowDomainStatus(address, MailDomainStatusName(status));
            });
    }
    model_->ShowDomainColumn(checked);
}

void MainWindow::ShowDomainStatus(const std::string& address, std::string_view status) {
    // A domain's first answer of the search reaches every row of the domain, those of earlier
    // searches too, through the results' index of domains; its other answers each reach the
    // row of their address.
    std::string domain = address.substr(address.rfind('@') + 1);
    // Only ASCII letters are lowered, so "Mail.Example" becomes "mail.example" and other bytes
    // stay unchanged.
    for (char& c : domain) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // insert(...).second is true only the first time this search hears about the domain. That
    // choice picks the domain-wide update or the single-address one.
    const std::size_t changed = domainsAnswered_.insert(domain).second
                                    ? results_.SetDomainStatus(domain, status)
                                    : results_.SetAddressDomainStatus(address, status);
    // The model is refreshed only when at least one row's status actually changed.
    if (changed != 0) model_->ShowDomainStatuses();
}

void MainWindow::CheckDomainOf(const ResultRow& row) {
    // Rows are checked only while a stage exists, which means after a started search that had
    // domain checks on.
    if (domainCheck_) domainCheck_->Check(row.email);
}

void MainWindow::PauseOrContinue() {
    // The caption, not a separate flag, decides whether this pauses or continues. Continue sends
    // freshly read options.
    if (stop_->text() == kStopPause)
        engine_->PauseSearch();
    else
        engine_->ContinueSearch(CurrentSearchOptions());
}

// Only two levels are walked: the page's direct children, and the children of its group boxes. The
// group box itself is switched as well.
void MainWindow::SetPageEnabled(WindowPage page, bool enabled) {
    // The controls placed on the page and in its group boxes; deeper ones follow their container.
    for (QObject* child : Page(page)->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr) continue;
        if (qobject_cast<QGroupBox*>(control) != nullptr) {
            for (QObject* inner : control->children()) {
                if (auto* innerControl = qobject_cast<QWidget*>(inner))
                    innerControl->setEnabled(enabled);
            }
        }
        control->setEnabled(enabled);
    }
}

void MainWindow::LockSearchPages() {
    about_->setEnabled(false);
    // The loop stops before Diagnostics, so the internal pages stay usable during a run. Unlocking
    // enables all kWindowPageCount pages.
    for (int page = 0; page < static_cast<int>(WindowPage::Diagnostics); ++page)
        SetPageEnabled(static_cast<WindowPage>(page), false);
}

void MainWindow::UnlockSearchPages() {
    about_->setEnabled(true);
    for (int page = 0; page < kWindowPageCount; ++page)
        SetPageEnabled(static_cast<WindowPage>(page), true);
}

void MainWindow::ToggleAllPages() {
    // The direction comes from the starting URL field. Every page ends up in the opposite of that
    // field's current state, even pages that were mixed before.
    const bool enable = !site_->startingUrl->isEnabled();
    for (int page = 0; page < kWindowPageCount; ++page)
        SetPageEnabled(static_cast<WindowPage>(page), enable);
}

SearchTab MainWindow::ActiveTab() const {
    const int index = tabs_->currentIndex();
    // The internal pages start nothing, as "Settings" does.
    if (index < 0 || index > static_cast<int>(SearchTab::Settings)) return SearchTab::Settings;
    return static_cast<SearchTab>(index);
}

SearchOptions MainWindow::CurrentSearchOptions() const {
    SearchInputs inputs;
    inputs.activeTab = ActiveTab();
    inputs.addressList =
        SplitLines(list_->addressList->toPlainText(), FinalLineBreak::EndsTheLastLine);
    inputs.fileList = SplitLines(files_->fileList->toPlainText(), FinalLineBreak::EndsTheLastLine);
    inputs.selectedProfile = selectedProfile_;
    // The filters come from the option fields, with their line breaks turned into "\r\n".
    inputs.filters = CurrentDataFiles().filters;
    inputs.recentAddresses = recentAddresses_.Addresses();
    return SearchOptionsOf(settings_, std::move(inputs));
}

void MainWindow::ShowStartingUrl(const std::string& text) {
    site_->startingUrl->setEditText(ToQString(text));
}

void MainWindow::ShowSettingText(SettingKey key, const std::string& text) {
    // The model is updated first and the field is written from it, so the two agree.
    settings_.SetText(key, text);
    binder_->WriteField(key, settings_);
}

void MainWindow::ShowWarning(const std::string& message) {
    // Pending status texts and rows are shown before the modal box blocks, so the user sees what
    // led to the message.
    FlushPendingDisplay();
    services_.dialogs.ShowWarning(ToQString(message));
}

ClearAnswer MainWindow::AskClearResults() {
    FlushPendingDisplay();
    return services_.dialogs.AskYesNoCancel(QStringLiteral("Clear existing results first?"));
}

void MainWindow::ShowFinished(const std::string& message) {
    FlushPendingDisplay();
    services_.dialogs.ShowInformation(QStringLiteral("Tolvane E-mail finder"), ToQString(message));
}

void MainWindow::FlushPendingDisplay() {
    statusPanels_->ShowNow();
    model_->ShowNewRows();
}

void MainWindow::SetStatusText(StatusPanel panel, const std::string& text) {
    statusPanels_->Show(static_cast<std::size_t>(panel), ToQString(text));
}

// Paused leaves the stop button enabled, captioned "Continue"; Idle disables it. Both unlock the
// pages and stop the busy indicator.
void MainWindow::SetRunState(RunState state) {
    FlushPendingDisplay();
    switch (state) {
        case RunState::Running:
            stop_->setEnabled(true);
            LockSearchPages();
            busy_->Start();
            start_->setEnabled(false);
            stop_->setText(kStopPause);
            stop_->setIcon(RunningGlyph());
            // Panels are cleared only for a new search, not when a paused search resumes.
            if (startingSearch_) {
                for (QLabel* panel : panels_)
                    panel->clear();
            }
            break;
        case RunState::Paused:
            UnlockSearchPages();
            busy_->Stop();
            stop_->setText(kContinue);
            start_->setEnabled(true);
            stop_->setIcon(StartGlyph());
            break;
        case RunState::Idle:
            busy_->Stop();
            start_->setEnabled(true);
            stop_->setEnabled(false);
            stop_->setIcon(StartGlyph());
            UnlockSearchPages();
            break;
    }
}

void MainWindow::AddRecentAddress(const std::string& address) {
    if (recentAddresses_.Remember(address)) ShowRecentAddresses();
}

void MainWindow::ShowRecentAddresses() {
    QComboBox& box = *site_->startingUrl;
    const QString text = box.currentText();
    // The blocker keeps clear, addItem and setEditText from emitting signals. The settings model
    // is therefore re-read by hand below.
    const QSignalBlocker quiet(box);
    box.clear();
    for (const std::string& address : recentAddresses_.Addresses())
        box.addItem(ToQString(address));
    // Deselecting before restoring the text keeps the typed address, rather than the first list
    // item, in the field.
    box.setCurrentIndex(-1);
    box.setEditText(text);
    // The field changed without a word to the model.
    binder_->ReadField(SettingKey::StartingUrl, settings_);
}

void MainWindow::ShowDiagnostic(DiagnosticLabel label, const std::string& text) {
    switch (label) {
        case DiagnosticLabel::ThreadActivity:
            diagnostics_->threadActivity->setText(ToQString(text));
            break;
        case DiagnosticLabel::Threads:
            diagnostics_->threads->setText(ToQString(text));
            break;
        case DiagnosticLabel::RowCount:
            diagnostics_->rowCount->setText(ToQString(text));
            break;
        // Errors share the clientState label with ShowNotice; whichever came last stays visible.
        case DiagnosticLabel::Error:
            diagnostics_->clientState->setText(ToQString(text));
            break;
        case DiagnosticLabel::KeywordQuery:
            // The keyword query goes through the settings model, so the field and settings_ stay
            // in step.
            ShowSettingText(SettingKey::KeywordQueryText, text);
            break;
        case DiagnosticLabel::ResultPageList:
            profilesPage_->resultPages->setPlainText(ToQString(text));
            break;
    }
}

void MainWindow::ShowNotice(const std::string& message) {
    diagnostics_->clientState->setText(ToQString(message));
}

void MainWindow::ShowFailure(const std::string& message) {
    FlushPendingDisplay();
    services_.dialogs.ShowWarning(ToQString(message));
}

}  // namespace tolvane
