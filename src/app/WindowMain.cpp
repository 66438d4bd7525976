// The window program: the main window on the event loop, with its downloads on the same thread.
#include <cstdio>

#include "engine/EngineTime.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "storage/DataFolders.h"
#include "storage/SessionFallbackCredentialStore.h"
#include "ui/GuardedApplication.h"
#include "ui/HttpDmo1.h"
#include "ui/KeychainCredentialStore.h"
#include "ui/QtWindowDialogs.h"
#include "ui/Unit3.h"
#include "ui/WebEngineSetup.h"

int main(int argc, char** argv) {
    tolvane::PrepareWebEngine();
    tolvane::GuardedApplication application(argc, argv);
    tolvane::GuardedApplication::setApplicationName(QStringLiteral("Tolvane E-mail finder"));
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
    tolvane::Tform1 window(tolvane::WindowServices{tolvane::LocateDataFolders(), credentials,
                                                   dialogs, clients, timers, clock});
    dialogs.SetOwner(&window);
    // Made once and owned by the window, so the browser's page and log-in last the whole run.
    auto* miniBrowser = new tolvane::TForm3(&window);
    window.SetMiniBrowser(*miniBrowser);
    window.Startup();
    window.show();
    return tolvane::GuardedApplication::exec();
}
