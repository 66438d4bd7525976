/*
 * Builds the "Options" page as four bands stacked from top to bottom. The e-mail filter is three
 * flag-and-list columns. The middle row holds the content filter, the site filter, and a
 * right-hand column with the new-search choices and four flags. Then come the polite-crawling grid
 * and a bottom line with the link-length limit and the recent-addresses flag. AddFlaggedList
 * builds every flag-over-list pair, so each list carries its key as object name and its flag's
 * caption as accessible name. Only the lists are kept as members; the setting fields are made by
 * MakeSettingField and left to it.
 */
#include "ui/pages/OptionsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/QtText.h"
#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

namespace {

// A flag's check box over the list it switches on, the list named after the flag.
QPlainTextEdit* AddFlaggedList(QGridLayout& grid, int column, SettingKey flag, const QString& key,
                               QWidget* parent) {
    // The flag's field takes row 0 and its list row 1 of the same column, so the caller picks only
    // the column.
    grid.addWidget(MakeSettingField(flag, parent), 0, column);
    QPlainTextEdit* memo = MakeMemo(key, ToQString(Setting(flag).caption), parent);
    grid.addWidget(memo, 1, column);
    return memo;
}

}  // namespace

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    QGroupBox* emails = MakeGroup(QStringLiteral("E-mail filter"), this);
    auto* emailsGrid = new QGridLayout(emails);
    // Three lists side by side under their long captions: close columns keep the page within
    // the window's smallest width.
    emailsGrid->setHorizontalSpacing(2);
    // Columns 0, 1 and 2 put the three lists left to right in this order.
    userNameExclusions = AddFlaggedList(*emailsGrid, 0, SettingKey::ExcludeUserNames,
                                        QStringLiteral("userNameExclusions"), emails);
    domainExclusions = AddFlaggedList(*emailsGrid, 1, SettingKey::ExcludeDomains,
                                      QStringLiteral("domainExclusions"), emails);
    domainInclusions = AddFlaggedList(*emailsGrid, 2, SettingKey::RequireDomains,
                                      QStringLiteral("domainInclusions"), emails);
    // Stretch 1 gives this group the page's spare height; the lists fill it, since MakeMemo sets
    // them to ignore their own height hint above 48 pixels.
    page->addWidget(emails, 1);

    auto* middle = new QHBoxLayout;
    QGroupBox* content = MakeGroup(QStringLiteral("Page content filter"), this);
    auto* contentGrid = new QGridLayout(content);
    // The flag and its note each span both columns on rows 0 and 1; the three captioned fields
    // follow on rows 2 to 4.
    contentGrid->addWidget(MakeSettingField(SettingKey::ContentFilterOn, content), 0, 0, 1, 2);
    contentGrid->addWidget(
        MakeNote(QStringLiteral("(not applied for \"Search using keywords\" method)"), content), 1,
        0, 1, 2);
    AddCaptionedField(*contentGrid, 2, SettingKey::ContentAllWords, content);
    AddCaptionedField(*contentGrid, 3, SettingKey::ContentAnyWords, content);
    AddCaptionedField(*contentGrid, 4, SettingKey::ContentExactPhrase, content);
    // Only the content group stretches in this row; the site group and the right-hand column keep
    // their natural widths.
    middle->addWidget(content, 1);

    QGroupBox* sites = MakeGroup(QStringLiteral("Site filter"), this);
    auto* sitesGrid = new QGridLayout(sites);
    // The site filter uses the same helper in a one-column grid: flag on row 0, list on row 1.
    siteExclusions = AddFlaggedList(*sitesGrid, 0, SettingKey::SiteFilterOn,
                                    QStringLiteral("siteExclusions"), sites);
    middle->addWidget(sites);

    QGroupBox* onNewSearch = MakeGroup(QStringLiteral("On new search"), this);
    auto* choices = new QVBoxLayout(onNewSearch);
    // One field per key, stacked in this order inside the group.
    for (SettingKey key : {SettingKey::OnNewSearchClear, SettingKey::OnNewSearchAppend,
                           SettingKey::OnNewSearchAsk}) {
        choices->addWidget(MakeSettingField(key, onNewSearch));
    }
    // Under it, the settings added since: off unless the user turns them on.
    auto* rightColumn = new QVBoxLayout;
    // The group comes first in the column, with the four flags below it.
    rightColumn->addWidget(onNewSearch);
    rightColumn->addWidget(MakeSettingField(SettingKey::FindHiddenAddresses, this));
    rightColumn->addWidget(MakeSettingField(SettingKey::CheckMailDomains, this));
    rightColumn->addWidget(MakeSettingField(SettingKey::SkipJunkAddresses, this));
    rightColumn->addWidget(MakeSettingField(SettingKey::FindInternationalAddresses, this));
    // The stretch keeps the group and flags at the top when the row is taller than they need.
    rightColumn->addStretch();
    middle->addLayout(rightColumn);
    page->addLayout(middle);

    // How a crawl treats the sites it visits; all of it off unless the user turns it on.
    QGroupBox* polite = MakeGroup(QStringLiteral("Polite crawling"), this);
    auto* politeGrid = new QGridLayout(polite);
    // Two columns, so that the page keeps the window's smallest width.
    politeGrid->addWidget(MakeSettingField(SettingKey::ObeyRobots, polite), 0, 0);
    // Column 0 holds three flags on rows 0 to 2; column 1 holds two captioned number lines on rows
    // 0 and 1, with one flag on row 2.
    politeGrid->addWidget(MakeSettingField(SettingKey::RetryBusy, polite), 1, 0);
    politeGrid->addWidget(MakeSettingField(SettingKey::ReadSitemaps, polite), 2, 0);
    politeGrid->addLayout(MakeCaptionedNumber(SettingKey::PerHostRequests, polite), 0, 1);
    politeGrid->addLayout(MakeCaptionedNumber(SettingKey::HostDelayMs, polite), 1, 1);
    politeGrid->addWidget(MakeSettingField(SettingKey::CaseSensitivePaths, polite), 2, 1);
    // Column 1 takes the extra width, so the number lines and unit labels stay beside their
    // captions.
    politeGrid->setColumnStretch(1, 1);
    page->addWidget(polite);

    auto* bottom = new QHBoxLayout;
    // One line: flag, number field, unit, then a stretch.
    bottom->addLayout(
        MakeFlagWithNumber(SettingKey::LinkLengthLimitOn, SettingKey::LinkLengthLimit, this));
    bottom->addWidget(MakeSettingField(SettingKey::ShowRecentAddresses, this));
    // The stretch keeps the bottom line's widgets packed to the left.
    bottom->addStretch();
    page->addLayout(bottom);
}

}  // namespace tolvane
