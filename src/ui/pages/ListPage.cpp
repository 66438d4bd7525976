/*
 * Builds the "Search in list" page from top to bottom: a caption, the address list taking the
 * spare height, a navy hint, then two groups side by side. One group holds the depth and
 * URL-filter settings; the other holds three buttons, each with a word-wrapped note beside it.
 */
#include "ui/pages/ListPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

ListPage::ListPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    const QString caption = QStringLiteral("List of addresses to search for E-mails:");
    // The same caption is the label's text and the list's accessible name.
    addressList = MakeMemo(QStringLiteral("addressList"), caption, this);
    auto* label = new QLabel(caption, this);
    label->setBuddy(addressList);
    page->addWidget(label);
    page->addWidget(addressList, 1);
    // Navy sets only the note's text colour to dark blue.
    page->addWidget(
        MakeNote(QStringLiteral("Enter links manually (copy/paste) or use some of options below"),
                 this, NoteColour::Navy));

    auto* groups = new QHBoxLayout;
    QGroupBox* limits = MakeGroup(QStringLiteral("Search limitations"), this);
    auto* limitsGrid = new QGridLayout(limits);
    // Depth takes row 0 as caption and field; the filter flag spans both columns on row 1, and
    // column 1 stretches so the depth field widens.
    AddCaptionedField(*limitsGrid, 0, SettingKey::ListDepth, limits);
    limitsGrid->addWidget(MakeSettingField(SettingKey::ListUseUrlFilter, limits), 1, 0, 1, 2);
    limitsGrid->setColumnStretch(1, 1);
    // Both groups have stretch 1, so they split the page width evenly.
    groups->addWidget(limits, 1);

    QGroupBox* links = MakeGroup(QStringLiteral("Links list"), this);
    auto* linksGrid = new QGridLayout(links);
    saveToFile = MakeButton(QStringLiteral("Save to file"), links);
    loadFromFile = MakeButton(QStringLiteral("Load from file"), links);
    // Object names set the two file buttons apart by name.
    saveToFile->setObjectName(QStringLiteral("SaveListButton"));
    loadFromFile->setObjectName(QStringLiteral("LoadListButton"));
    linkGenerator = MakeButton(QStringLiteral("Schematic link generator"), links);
    linkGenerator->setObjectName(QStringLiteral("LinkGeneratorButton"));
    // Each row puts a button in column 0 and its note in column 1, where word wrap folds the long
    // note to the cell's width.
    linksGrid->addWidget(saveToFile, 0, 0);
    linksGrid->addWidget(MakeNote(QStringLiteral("Save list to a text file"), links), 0, 1);
    linksGrid->addWidget(loadFromFile, 1, 0);
    linksGrid->addWidget(MakeNote(QStringLiteral("Load list of links from text file where every "
                                                 "line is a valid link"),
                                  links),
                         1, 1);
    linksGrid->addWidget(linkGenerator, 2, 0);
    linksGrid->addWidget(
        MakeNote(QStringLiteral("Generate list of links based on a template"), links), 2, 1);
    groups->addWidget(links, 1);
    page->addLayout(groups);
}

}  // namespace tolvane
