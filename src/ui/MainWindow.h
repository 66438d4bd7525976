#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/MailDomainChecker.h"
#include "engine/SearchEngine.h"
#include "engine/SearchView.h"
#include "results/AutoSaveFile.h"
#include "results/ResultList.h"
#include "session/DomainCheckStage.h"
#include "session/FolderScanRun.h"
#include "session/RecentAddresses.h"
#include "session/SessionLifecycle.h"
#include "sources/EngineProfiles.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tolvane {

class BusyIndicator;
class DiagnosticsPage;
class FilesPage;
class HelpWindow;
class KeywordsPage;
class LinkLabel;
class ListPage;
class MiniBrowser;
class OptionsPage;
class ProfilesPage;
class ResultsModel;
class ResultsTable;
class SettingsBinder;
class SettingsPage;
class SitePage;
class StatusPanels;
class LinkGeneratorDialog;
class AboutDialog;
class WindowDialogs;
struct SaveMenuCommand;

// What the window works with, passed in by its owner.
struct WindowServices {
    DataFolders folders;
    CredentialStore& credentials;
    WindowDialogs& dialogs;
    HttpClientFactory& clients;
    TimerFactory& timers;
    const MillisecondClock& clock;
    // Makes the checker of "Check mail domains", afresh for each search.
    MailDomainCheckerFactory domainCheckers;
};

// The tab pages in their order: the four searches, "Options", "Settings" and the two internal
// pages.
enum class WindowPage { Site, Keywords, List, Files, Options, Settings, Diagnostics, Profiles };
inline constexpr int kWindowPageCount = 8;

// The main window: the tab pages with every option field, the button bar, the results table and
// the status bar. It shows the state of the search engine and forwards the user's commands to
// it. The fields are bound to a Settings model; Start and Continue hand the engine the options
// made of it and of the lists.
class MainWindow final : public QMainWindow, public SearchView, public SessionWindow {
    Q_OBJECT
  public:
    static constexpr int kWidth = 723;
    static constexpr int kHeight = 591;
    static constexpr int kTabHeight = 325;

    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: the data files, the internal pages and last the settings. What could not be read
    // is returned; the window opens all the same.
    StorageErrors Startup();

    // The commands of the button bar and of the link labels.
    void StartSearch();
    void PauseOrContinue();
    void LockSearchPages();
    void UnlockSearchPages();
    void SetPageEnabled(WindowPage page, bool enabled);
    void SelectEngine();
    // The About box, modal; returns when it is closed.
    void ShowAbout();
    // The help topic of what the user looks at: the link generator while it shows, else the
    // active page; an internal page has none.
    void ShowHelpTopic();
    // The browser that "Launch mini browser" opens; each page it completes hands its cookie to
    // the engine for the next Start.
    void SetMiniBrowser(MiniBrowser& browser);

    ResultList& Results() { return results_; }
    SearchEngine& Engine() { return *engine_; }
    QTabWidget& Pages() { return *tabs_; }
    QWidget* Page(WindowPage page) const;

    // The options a Start would take now.
    SearchOptions CurrentSearchOptions() const;

    // SearchView
    void ShowStartingUrl(const std::string& text) override;
    void ShowWarning(const std::string& message) override;
    ClearAnswer AskClearResults() override;
    void ShowFinished(const std::string& message) override;
    void SetStatusText(StatusPanel panel, const std::string& text) override;
    void SetRunState(RunState state) override;
    void AddRecentAddress(const std::string& address) override;
    void ShowDiagnostic(DiagnosticLabel label, const std::string& text) override;
    void ShowNotice(const std::string& message) override;
    void ShowFailure(const std::string& message) override;

    // SessionWindow
    void SetAnimationClip(const std::filesystem::path& clip) override;
    void BuildWindowParts(const DataFolders& folders) override;
    DataFiles CurrentDataFiles() const override;
    void ShowDataFiles(const DataFiles& files) override;
    void SetInternalPagesVisible(bool visible) override;
    void ShowSettings(const Settings& settings) override;
    Settings CurrentSettings() const override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildPages();
    void BuildButtonBar(QWidget* central);
    void BuildStatusBar();
    void ConnectEvents();
    void ConnectPageCommands();
    void BuildDialogs();
    void OnPageShown(int index);
    void OnSettingChanged(SettingKey key);
    // A search that started with "Check mail domains" checks the domain of each row it finds
    // and shows the statuses in the "Domain" column as they come.
    void UseDomainCheck(bool checked);
    void CheckDomainOf(const ResultRow& row);
    void ShowDomainStatus(const std::string& address, std::string_view status);
    // A text setting changed by the window itself: into the model and its field.
    void ShowSettingText(SettingKey key, const std::string& text);
    // The status texts and result rows that wait for the next refresh, shown now: before a
    // message or a change of the run state, so that the window matches what the user is told.
    void FlushPendingDisplay();
    SearchTab ActiveTab() const;
    void ShowRecentAddresses();
    void RunSaveCommand(const SaveMenuCommand& command);
    void SaveAddressList();
    void LoadAddressList();
    void AddPickedFiles();
    void PickFolder();
    // "Add files" of the folder group: starts a folder scan, or cancels the one that runs.
    void AddFolderFiles();
    // Runs on the event loop: the window stays live, with the pages locked but the folder group.
    void ScanFolderFiles();
    void OpenAutoSaveFolder();
    void ToggleAllPages();

    WindowServices services_;
    ResultList results_;
    EngineProfiles profiles_;
    std::vector<std::string> selectedProfile_;
    Settings settings_;
    RecentAddresses recentAddresses_;

    QTabWidget* tabs_ = nullptr;
    std::array<QWidget*, kWindowPageCount> pageHolders_{};
    SitePage* site_ = nullptr;
    KeywordsPage* keywords_ = nullptr;
    ListPage* list_ = nullptr;
    FilesPage* files_ = nullptr;
    OptionsPage* optionsPage_ = nullptr;
    SettingsPage* settingsPage_ = nullptr;
    DiagnosticsPage* diagnostics_ = nullptr;
    ProfilesPage* profilesPage_ = nullptr;
    LinkLabel* about_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* help_ = nullptr;
    QMenu* saveMenu_ = nullptr;
    // The engine drop-down's list; compared with, never used after the window goes.
    const QObject* enginePopup_ = nullptr;
    BusyIndicator* busy_ = nullptr;
    ResultsModel* model_ = nullptr;
    ResultsTable* table_ = nullptr;
    std::array<QLabel*, 3> panels_{};
    StatusPanels* statusPanels_ = nullptr;
    MiniBrowser* miniBrowser_ = nullptr;
    std::unique_ptr<SettingsBinder> binder_;
    std::unique_ptr<SearchEngine> engine_;
    LinkGeneratorDialog* linkGenerator_ = nullptr;
    AboutDialog* aboutBox_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;

    SystemAutoSaveClock autoSaveClock_;
    bool startingSearch_ = false;
    std::unique_ptr<FolderScanRun> folderScan_;
    // The domains of this search that have answered, in lower case.
    std::unordered_set<std::string> domainsAnswered_;
    // Last among the members, so that it goes first: no answer comes after it.
    std::unique_ptr<DomainCheckStage> domainCheck_;
};

}  // namespace tolvane
