/*
 * Lays out the settings page as two halves with equal stretch. The Connection group fills the left
 * half: timeout, thread count, browser identity, the proxy switch with its note, and the four
 * proxy fields. The right half stacks an Authentication group and an Auto save group above a
 * stretch. The two buttons it creates are kept in public members so outside code can connect them,
 * because the constructor itself connects no signals.
 */
#include "ui/pages/SettingsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QHBoxLayout(this);
    QGroupBox* connection = MakeGroup(QStringLiteral("Connection"), this);
    auto* connectionGrid = new QGridLayout(connection);
    AddCaptionedField(*connectionGrid, 0, SettingKey::TimeoutSeconds, connection);
    AddCaptionedField(*connectionGrid, 1, SettingKey::MaxThreads, connection);
    AddCaptionedField(*connectionGrid, 2, SettingKey::BrowserIdentity, connection);
    // The proxy checkbox takes column 0 with no caption label, and its explanatory note fills
    // column 1 of the same row.
    connectionGrid->addWidget(MakeSettingField(SettingKey::UseProxy, connection), 3, 0);
    connectionGrid->addWidget(MakeNote(QStringLiteral("To connect to Internet via proxy server."
                                                      "Leave unchecked to connect directly to "
                                                      "Internet"),
                                       connection),
                              3, 1);
    // Proxy fields start right after the checkbox row, one captioned row each, so the four of them
    // occupy rows 4 to 7.
    int row = 4;
    for (SettingKey key : {SettingKey::ProxyHost, SettingKey::ProxyPort, SettingKey::ProxyUsername,
                           SettingKey::ProxyPassword}) {
        AddCaptionedField(*connectionGrid, row++, key, connection);
    }
    // Stretch 1 here and on the right-hand layout below gives each half an equal share of spare
    // width.
    page->addWidget(connection, 1);

    auto* right = new QVBoxLayout;
    QGroupBox* authentication = MakeGroup(QStringLiteral("Authentication"), this);
    auto* authenticationGrid = new QGridLayout(authentication);
    authenticationGrid->addWidget(
        MakeNote(QStringLiteral("To connect to sites which requires username and password"),
                 authentication),
        0, 0, 1, 2);
    AddCaptionedField(*authenticationGrid, 1, SettingKey::SiteUsername, authentication);
    AddCaptionedField(*authenticationGrid, 2, SettingKey::SitePassword, authentication);
    authenticationGrid->addWidget(
        MakeNote(QStringLiteral("To log in some sites you have to do it manually by entering "
                                "username/password in site's log-in page.To do so launch "
                                "internal mini browser and go to log-in page"),
                 authentication, NoteColour::Navy),
        3, 0, 1, 2);
    // The button is added on row 4 below the navy note on row 3, spanning both columns but aligned
    // left, so it keeps its natural width instead of widening with the grid.
    miniBrowser = MakeButton(QStringLiteral("Launch mini browser"), authentication);
    authenticationGrid->addWidget(miniBrowser, 4, 0, 1, 2, Qt::AlignLeft);
    right->addWidget(authentication);

    QGroupBox* autoSave = MakeGroup(QStringLiteral("Auto save"), this);
    auto* autoSaveLayout = new QVBoxLayout(autoSave);
    autoSaveLayout->addLayout(
        MakeFlagWithNumber(SettingKey::AutoSaveOn, SettingKey::AutoSaveMinutes, autoSave));
    openAutoSaveFolder = MakeButton(QStringLiteral("Open Auto save folder"), autoSave);
    // The object name lets the button be looked up by that name, for example with findChild or a
    // style sheet selector, independent of its caption.
    openAutoSaveFolder->setObjectName(QStringLiteral("OpenAutoSaveFolderButton"));
    autoSaveLayout->addWidget(openAutoSaveFolder, 0, Qt::AlignLeft);
    right->addWidget(autoSave);
    // The stretch keeps both groups packed at the top of the right column rather than spreading
    // them over its height.
    right->addStretch();
    page->addLayout(right, 1);
}

}  // namespace tolvane
