/*
 * Builds the profiles page as a three-row grid and stores its three memos in the public pointers
 * declared in the header. The engine-profile memo fills column 0 across rows 0 and 1. The
 * selected-profile memo sits above the result-pages memo in column 1. The keyword query field
 * spans both columns on row 2.
 */
#include "ui/pages/ProfilesPage.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

ProfilesPage::ProfilesPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QGridLayout(this);
    profileText =
        MakeMemo(QStringLiteral("engineProfiles"), QStringLiteral("Engine profiles"), this);
    // Profile lines are kept unwrapped: the horizontal scroll bar stays visible even when nothing
    // overflows, and result pages get the same treatment below.
    profileText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    selectedProfile =
        MakeMemo(QStringLiteral("selectedProfile"), QStringLiteral("Selected profile"), this);
    selectedProfile->setPlainText(QStringLiteral("Memo7"));
    resultPages = MakeMemo(QStringLiteral("resultPages"), QStringLiteral("Result pages"), this);
    resultPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page->addWidget(profileText, 0, 0, 2, 1);
    page->addWidget(selectedProfile, 0, 1);
    page->addWidget(resultPages, 1, 1);
    page->addWidget(
        MakeSettingField(SettingKey::KeywordQueryText, this, QStringLiteral("Keyword query")), 2, 0,
        1, 2);
}

}  // namespace tolvane
