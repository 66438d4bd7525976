#include "ui/KeychainCredentialStore.h"
#include "ui/QtText.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace tolvane {

namespace {

// Runs a keyring job to its end. The keyring answers over D-Bus, so the wait lets the event loop
// run, but not user input: no click can reach the window in the meantime.
QKeychain::Error RunJob(QKeychain::Job& job, std::string_view name) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(ToQString(name));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

}  // namespace

std::optional<std::string> KeychainCredentialStore::Load(std::string_view name) {
    QKeychain::ReadPasswordJob job(service_);
    if (RunJob(job, name) != QKeychain::NoError) return std::nullopt;
    return FromQString(job.textData());
}

bool KeychainCredentialStore::Save(std::string_view name, std::string_view secret) {
    QKeychain::WritePasswordJob job(service_);
    job.setTextData(ToQString(secret));
    return RunJob(job, name) == QKeychain::NoError;
}

bool KeychainCredentialStore::Forget(std::string_view name) {
    QKeychain::DeletePasswordJob job(service_);
    const QKeychain::Error error = RunJob(job, name);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace tolvane
