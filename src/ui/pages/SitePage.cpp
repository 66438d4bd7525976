/*
 * Builds the site search page top to bottom: a captioned starting-URL line, then a Search
 * limitations group and a URL filter group, with a trailing stretch holding them at the top. The
 * URL widget comes from the shared setting-field factory and is cast to QComboBox, so that factory
 * must create a combo box for StartingUrl.
 */
#include "ui/pages/SitePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

SitePage::SitePage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    auto* urlLine = new QHBoxLayout;
    // static_cast does no runtime check, so a different widget type from the factory would make
    // this pointer invalid.
    startingUrl = static_cast<QComboBox*>(MakeSettingField(SettingKey::StartingUrl, this));
    urlLine->addWidget(MakeCaptionLabel(SettingKey::StartingUrl, startingUrl, this));
    urlLine->addWidget(startingUrl, 1);
    page->addLayout(urlLine);

    auto* groups = new QVBoxLayout;
    QGroupBox* limits = MakeGroup(QStringLiteral("Search limitations"), this);
    auto* limitsGrid = new QGridLayout(limits);
    AddCaptionedField(*limitsGrid, 0, SettingKey::SiteDepth, limits);
    // The external-links checkbox sits in column 2 beside the site depth, and the external depth
    // gets its own captioned row below.
    limitsGrid->addWidget(MakeSettingField(SettingKey::ProcessExternalLinks, limits), 0, 2);
    AddCaptionedField(*limitsGrid, 1, SettingKey::ExternalDepth, limits);
    // Column 1 holds the input fields, so stretching it gives them the spare width while captions
    // and checkboxes keep their size.
    limitsGrid->setColumnStretch(1, 1);
    groups->addWidget(limits);

    QGroupBox* filter = MakeGroup(QStringLiteral("URL filter"), this);
    auto* filterGrid = new QGridLayout(filter);
    filterGrid->addWidget(MakeNote(QStringLiteral("Limit the search to specific pages or skip some "
                                                  "of them.Multiple items are separated by space "
                                                  "or coma."),
                                   filter),
                          0, 0, 1, 3);
    AddCaptionedField(*filterGrid, 1, SettingKey::UrlMustContain, filter);
    // Each filter row puts its "all" checkbox in column 2, which is why the note above spans all
    // three columns.
    filterGrid->addWidget(MakeSettingField(SettingKey::UrlMustContainAll, filter), 1, 2);
    AddCaptionedField(*filterGrid, 2, SettingKey::UrlMustNotContain, filter);
    filterGrid->addWidget(MakeSettingField(SettingKey::UrlMustNotContainAll, filter), 2, 2);
    filterGrid->setColumnStretch(1, 1);
    groups->addWidget(filter);
    page->addLayout(groups);
    page->addStretch();
}

}  // namespace tolvane
