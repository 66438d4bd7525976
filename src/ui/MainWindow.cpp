// The main window's parts and how they are laid out.
#include "ui/MainWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/SettingsOptions.h"
#include "results/ResultExport.h"
#include "session/SaveMenu.h"
#include "ui/BusyIndicator.h"
#include "ui/ImageList.h"
#include "ui/LinkLabel.h"
#include "ui/ResultsModel.h"
#include "ui/ResultsTable.h"
#include "ui/SettingsBinder.h"
#include "ui/StatusPanels.h"
#include "ui/WindowDialogs.h"
#include "ui/pages/DiagnosticsPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/KeywordsPage.h"
#include "ui/pages/ListPage.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/ProfilesPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/SitePage.h"

namespace tolvane {

namespace {

// The tab caption and tab picture of one page.
struct PageForm {
    const char* caption;
    int picture;  // -1: none
};

// One entry per page in WindowPage order; BuildPages pairs entry i with the page at index i, so
// this order must match that array. Pictures are indexes for Picture.
constexpr std::array<PageForm, kWindowPageCount> kPageForms{{
    {"Search on site", 1},
    {"Search using keywords", 1},
    {"Search in list", 1},
    {"Search in files", 7},
    {"Options", 2},
    {"Settings", 3},
    {"Search on site", -1},
    {"TabSheet2", 6},
}};

// Fixed widths of the first two status panels; the third panel takes whatever width is left.
constexpr int kPanelWidths[] = {300, 100};

// A page scrolls inside its tab when its fields need more room than the tab has.
QWidget* HoldPage(QWidget* page) {
    // The page must already have a layout, since its layout is used without a check.
    page->layout()->setContentsMargins(4, 4, 4, 4);
    page->layout()->setSpacing(3);
    // Tight groups, so that the widest pages fit the window's smallest width.
    for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
        if (QLayout* inner = group->layout()) inner->setContentsMargins(6, 2, 6, 2);
    }
    // The scroll area takes ownership of the page; being resizable, it stretches the page to the
    // tab and scrolls only once the tab is smaller than the page's minimum size.
    auto* holder = new QScrollArea;
    holder->setFrameShape(QFrame::NoFrame);
    holder->setWidgetResizable(true);
    holder->setWidget(page);
    return holder;
}

// A page taller than its tab scrolls up and down only: its side margins give the scroll bar its
// room, so that the page keeps the window's smallest width.
void ScrollUpAndDownOnly(QWidget* holder, QWidget* page) {
    // holder must be the QScrollArea that HoldPage returned, because the cast is not checked.
    static_cast<QScrollArea*>(holder)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->layout()->setContentsMargins(0, 4, 0, 4);
    for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
        if (QLayout* inner = group->layout()) inner->setContentsMargins(2, 2, 2, 2);
    }
}

}  // namespace

// Order counts here: the pages exist before the binder reads them, the model exists before the
// table that shows it, and the engine is made before the dialogs and connections that use it.
MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Tolvane E-mail finder"));
    setWindowIcon(WindowIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    BuildPages();
    layout->addWidget(tabs_);
    BuildButtonBar(central);
    // The model installs the results' row and clear listeners; each added row is also passed to
    // CheckDomainOf.
    model_ = new ResultsModel(results_, this, [this](const ResultRow& row) { CheckDomainOf(row); });
    table_ = new ResultsTable(*model_, central);
    layout->addWidget(table_, 1);
    setCentralWidget(central);
    BuildStatusBar();

    // The binder gets the same eight pages as the tabs, in the same order.
    binder_ = std::make_unique<SettingsBinder>(std::vector<const QWidget*>{
        site_, keywords_, list_, files_, optionsPage_, settingsPage_, diagnostics_, profilesPage_});
    // The window passes itself as the engine's view, so the engine reports through the SearchView
    // overrides.
    engine_ = std::make_unique<SearchEngine>(*this, results_, services_.clients, services_.timers,
                                             services_.clock);
    engine_->SetAutoSaveTarget({services_.folders.autoSaveFolder, &autoSaveClock_});
    folderScan_ = std::make_unique<FolderScanRun>(services_.timers, services_.clock);
    BuildDialogs();
    ConnectEvents();
    ConnectPageCommands();
    // Until the data files are read, the filter fields hold the built-in lists.
    ShowDataFiles(DataFiles{{}, FilterListsOf(DefaultSearchOptions())});

    // The window opens at its smallest allowed size and is centred on the primary screen when
    // there is one.
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
    // The engine reports to the window until it is gone.
    engine_.reset();
    // These listeners capture the model; emptying them means nothing the list does during teardown
    // reaches the model.
    results_.SetRowListener({});
    results_.SetClearListener({});
}

void MainWindow::BuildPages() {
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("pages"));
    // The tab area keeps a fixed height, and the results table below it takes the remaining height
    // through its stretch factor.
    tabs_->setFixedHeight(kTabHeight);
    // Narrow tabs, so that the captions fit beside the "About" link.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 3px; }"));
    tabs_->setIconSize(QSize(14, 14));
    QFont tabFont = tabs_->tabBar()->font();
    // Tab captions are one point smaller than the tab bar's default font.
    tabFont.setPointSizeF(tabFont.pointSizeF() - 1.0);
    tabs_->tabBar()->setFont(tabFont);
    // The pages are made without a parent; HoldPage's scroll area and the tab widget take them
    // over.
    site_ = new SitePage(nullptr);
    keywords_ = new KeywordsPage(nullptr);
    list_ = new ListPage(nullptr);
    files_ = new FilesPage(nullptr);
    optionsPage_ = new OptionsPage(nullptr);
    settingsPage_ = new SettingsPage(nullptr);
    diagnostics_ = new DiagnosticsPage(nullptr);
    profilesPage_ = new ProfilesPage(nullptr);
    const std::array<QWidget*, kWindowPageCount> pages{
        site_, keywords_, list_, files_, optionsPage_, settingsPage_, diagnostics_, profilesPage_};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pageHolders_[i] = HoldPage(pages[i]);
        // Only the Options page is limited to vertical scrolling with narrower margins.
        if (pages[i] == optionsPage_) ScrollUpAndDownOnly(pageHolders_[i], pages[i]);
        const PageForm& form = kPageForms[i];
        const QString caption = QString::fromLatin1(form.caption);
        pages[i]->setAccessibleName(caption);
        // A picture of -1 gives an empty icon, as for the first internal page's tab.
        tabs_->addTab(pageHolders_[i], form.picture >= 0 ? Picture(form.picture) : QIcon(),
                      caption);
    }
    // The About link sits in the tab bar's top-right corner, beside the captions.
    about_ = new LinkLabel(QStringLiteral("About"), tabs_);
    about_->setObjectName(QStringLiteral("AboutLink"));
    tabs_->setCornerWidget(about_, Qt::TopRightCorner);
}

void MainWindow::BuildButtonBar(QWidget* central) {
    auto* bar = new QHBoxLayout;
    busy_ = new BusyIndicator(central);
    busy_->setObjectName(QStringLiteral("busyIndicator"));
    bar->addWidget(busy_);
    start_ = new QPushButton(StartGlyph(), QStringLiteral("Start"), central);
    start_->setObjectName(QStringLiteral("StartButton"));
    stop_ = new QPushButton(StartGlyph(), QStringLiteral("Stop/Pause"), central);
    stop_->setObjectName(QStringLiteral("StopButton"));
    stop_->setEnabled(false);
    save_ = new QPushButton(Picture(5), QStringLiteral("Save"), central);
    save_->setObjectName(QStringLiteral("SaveButton"));
    help_ = new QPushButton(QStringLiteral("Help"), central);
    help_->setObjectName(QStringLiteral("HelpButton"));
    for (QPushButton* button : {start_, stop_, save_}) {
        // With autoDefault off, none of these buttons becomes a default button that Enter would
        // press.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    bar->addStretch();
    help_->setAutoDefault(false);
    bar->addWidget(help_);
    // The bar goes into central's vertical layout between the tabs and the table, because the
    // constructor calls this after adding the tabs and before adding the table.
    static_cast<QVBoxLayout*>(central->layout())->addLayout(bar);

    saveMenu_ = new QMenu(this);
    saveMenu_->setObjectName(QStringLiteral("SaveMenu"));
    for (const SaveMenuCommand& command : kSaveMenu) {
        // The caption is copied using its size, so it need not end in a null character.
        const QString caption = QString::fromLatin1(command.caption.data(),
                                                    static_cast<qsizetype>(command.caption.size()));
        // The lambda keeps a reference to the kSaveMenu entry, not a copy of it.
        saveMenu_->addAction(Picture(command.picture), caption, this,
                             [this, &command] { RunSaveCommand(command); });
    }
}

void MainWindow::BuildStatusBar() {
    QStatusBar* status = statusBar();
    status->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setMinimumWidth(0);
        // Panels 0 and 1 take the widths in kPanelWidths; panel 2 stretches into the rest of the
        // bar.
        if (i < 2) {
            panels_[i]->setFixedWidth(kPanelWidths[i]);
            status->addWidget(panels_[i]);
        } else {
            // A long text is cut, never widening the window.
            panels_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            status->addWidget(panels_[i], 1);
        }
    }
    // StatusPanels receives the three labels only after every one of them has been made.
    statusPanels_ = new StatusPanels(panels_, this);
}

// The array is rebuilt in BuildPages' order on each call; page is used directly as an index, so it
// must be one of the eight WindowPage values.
QWidget* MainWindow::Page(WindowPage page) const {
    const std::array<QWidget*, kWindowPageCount> pages{
        site_, keywords_, list_, files_, optionsPage_, settingsPage_, diagnostics_, profilesPage_};
    return pages[static_cast<std::size_t>(page)];
}

}  // namespace tolvane
