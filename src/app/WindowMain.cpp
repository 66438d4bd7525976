// The window program: the main window on the event loop, with its downloads on the same thread.
#include <QCommandLineParser>
#include <cstdio>
#include <iostream>
#include <memory>

#include "InstallationCheck.h"
#include "engine/EngineTime.h"
#include "net/CaresMailDomainChecker.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "storage/DataFolders.h"
#include "storage/SessionFallbackCredentialStore.h"
#include "ui/GuardedApplication.h"
#include "ui/KeychainCredentialStore.h"
#include "ui/LazyMiniBrowser.h"
#include "ui/MainWindow.h"
#include "ui/QtWindowDialogs.h"
#include "ui/WebEngineSetup.h"
#include "ui/dialogs/MiniBrowserDialog.h"

int main(int argc, char** argv) {
    tolvane::DrawOffscreenForCheckWithoutDisplay(argc, argv);
    tolvane::PrepareWebEngine();
    tolvane::GuardedApplication application(argc, argv);
    tolvane::GuardedApplication::setApplicationName(QStringLiteral("Tolvane E-mail finder"));
    tolvane::GuardedApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    // Ties the window to its menu entry and icon on Wayland and in task bars.
    tolvane::GuardedApplication::setDesktopFileName(QStringLiteral("org.tolvane.EmailFinder"));
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(
        QStringLiteral("Finds e-mail addresses on web sites and in local files."));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
    const QCommandLineOption checkInstallation(
        QStringLiteral("check-installation"),
        QStringLiteral("Start as usual without showing the window, report what was found in the "
                       "program folder, and quit."));
    commandLine.addOption(checkInstallation);
    commandLine.process(application);
    tolvane::CurlGlobal curl;
    if (!curl.Ready()) {
        std::fprintf(stderr, "tolvane: the network library cannot start\n");
        return 1;
    }
    tolvane::CurlHttpClientFactory clients(curl);
    tolvane::QtTimerFactory timers;
    tolvane::SteadyMillisecondClock clock;
    // The passwords live in the desktop's keyring; without one, in memory until the program ends.
    tolvane::KeychainCredentialStore keyring;
    tolvane::SessionFallbackCredentialStore credentials(keyring);
    tolvane::QtWindowDialogs dialogs;
    const tolvane::DataFolders folders = tolvane::LocateDataFolders();
    tolvane::MainWindow window(tolvane::WindowServices{
        folders, credentials, dialogs, clients, timers, clock,
        [] { return std::make_unique<tolvane::CaresMailDomainChecker>(); }});
    dialogs.SetOwner(&window);
    // Made at its first launch and then owned by the window, so the browser's page and log-in
    // last the rest of the run.
    tolvane::LazyMiniBrowser miniBrowser(
        [&window]() -> tolvane::MiniBrowser& { return *new tolvane::MiniBrowserDialog(&window); });
    window.SetMiniBrowser(miniBrowser);
    const tolvane::StorageErrors startupErrors = window.Startup();
    if (commandLine.isSet(checkInstallation))
        return tolvane::CheckInstallation(window, folders, startupErrors, std::cout);
    window.show();
    return tolvane::GuardedApplication::exec();
}
