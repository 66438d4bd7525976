#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "FakeDialogs.h"
#include "engine/EngineTime.h"
#include "net/CaresMailDomainChecker.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "storage/MemoryCredentialStore.h"
#include "storage/TempFolder.h"
#include "ui/MainWindow.h"

namespace tolvane::testing {

// The real window with its real downloads and timers, in folders of its own, answered by fake
// dialogs. Open() makes and shows a window as the program does at start; Reopen() closes it and
// starts a new one on the same folders and credential store, as the next run of the program.
class WindowHarness {
  public:
    WindowHarness() : clients_(curl_) {
        folders.programFolder = root_.Path() / "program" / "";
        folders.dataFolder = root_.Path() / "data" / "";
        folders.autoSaveFolder = folders.dataFolder / "autosave" / "";
        std::filesystem::create_directories(folders.programFolder);
    }
    // The window goes first: its engine's downloads live on the clients and the network
    // library declared after it.
    ~WindowHarness() { window.reset(); }
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    void ShowAllTabs() { std::ofstream(folders.programFolder / "showalltabs.txt"); }

    MainWindow& Open() {
        window = std::make_unique<MainWindow>(WindowServices{
            folders, credentials, dialogs, clients_, timers_, clock_, domainCheckers});
        window->Startup();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) throw std::runtime_error("not shown");
        return *window;
    }

    // Asks the window to close as its close box would; true when it closed.
    bool Close() { return window->close(); }

    MainWindow& Reopen() {
        Close();
        window.reset();
        return Open();
    }

    template <class Widget>
    Widget& Find(const QString& name) const {
        auto* widget = window->findChild<Widget*>(name);
        if (widget == nullptr) throw std::runtime_error("no widget " + name.toStdString());
        return *widget;
    }
    QAbstractButton& StartButton() const { return Find<QAbstractButton>("StartButton"); }
    QAbstractButton& StopButton() const { return Find<QAbstractButton>("StopButton"); }
    QComboBox& StartingUrl() const { return Find<QComboBox>("ComboBox4"); }
    QLabel& Panel(int index) const {
        return Find<QLabel>(QStringLiteral("StatusPanel%1").arg(index));
    }

    // Clicks a tab of the page control as the user would.
    void ShowPage(int index) const {
        QTabBar* bar = window->Pages().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void Click(QAbstractButton& button) const { QTest::mouseClick(&button, Qt::LeftButton); }

    DataFolders folders;
    MemoryCredentialStore credentials;
    FakeDialogs dialogs;
    // The checkers of "Check mail domains"; set before Open.
    MailDomainCheckerFactory domainCheckers = [] {
        return std::make_unique<CaresMailDomainChecker>();
    };
    std::unique_ptr<MainWindow> window;

  private:
    TempFolder root_;
    CurlGlobal curl_;
    CurlHttpClientFactory clients_;
    QtTimerFactory timers_;
    SteadyMillisecondClock clock_;
};

}  // namespace tolvane::testing
