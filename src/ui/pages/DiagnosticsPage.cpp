/*
 * Builds the developer page as two rows: a strip with two line edits and a button, then a column
 * of status labels, an icon and two buttons beside three lists. The widgets other code reads or
 * wires are kept in public members; the constructor sets up layout, names and accessible names
 * only and connects no signals. The placeholder texts are set as they stand.
 */
#include "ui/pages/DiagnosticsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ImageList.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

namespace {

// The object name lets the label be looked up with findChild or picked out by a style sheet
// selector, apart from its visible text.
QLabel* MakeNamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

DiagnosticsPage::DiagnosticsPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    // Both line edits start with the same text, so only their accessible names tell them apart to
    // a screen reader.
    encoded = new QLineEdit(QStringLiteral("Edit6"), this);
    encoded->setAccessibleName(QStringLiteral("Encoded text"));
    decoded = new QLineEdit(QStringLiteral("Edit6"), this);
    decoded->setAccessibleName(QStringLiteral("Decoded text"));
    // MakeButton turns off auto-default, so Enter in either line edit never presses this button
    // when the page sits inside a dialog.
    decode = MakeButton(QStringLiteral("decode"), this);
    strip->addWidget(encoded);
    strip->addWidget(decoded);
    strip->addWidget(decode);
    page->addLayout(strip);

    auto* middle = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    rowCount = MakeNamedLabel(QStringLiteral("rowCount"), QStringLiteral("Label3"), this);
    threads = MakeNamedLabel(QStringLiteral("Threads"), QStringLiteral("Threads:"), this);
    clientState = MakeNamedLabel(QStringLiteral("clientState"), QStringLiteral("Label6"), this);
    threadActivity =
        MakeNamedLabel(QStringLiteral("threadActivity"), QStringLiteral("Label7"), this);
    // The order of this list is the top-to-bottom order of the labels in the column.
    for (QLabel* label : {rowCount, threads, clientState, threadActivity})
        labels->addWidget(label);
    auto* icon = new QLabel(this);
    // The icon is drawn at 32 by 32 and has no caption.
    icon->setPixmap(WindowIcon().pixmap(32, 32));
    labels->addWidget(icon);
    saveSpidered = MakeButton(QStringLiteral("save spidered"), this);
    disableEnable = MakeButton(QStringLiteral("Disable/enable"), this);
    labels->addWidget(saveSpidered);
    labels->addWidget(disableEnable);
    // The stretch keeps the labels and buttons packed at the top of the column.
    labels->addStretch();
    middle->addLayout(labels);

    QPlainTextEdit* unused = MakeMemo(QStringLiteral("notes"), QStringLiteral("Memo4"), this);
    unused->setPlainText(QStringLiteral("Memo4"));
    binaryExtensions = MakeMemo(QStringLiteral("binaryExtensions"),
                                QStringLiteral("Extensions not followed"), this);
    topLevelLabels =
        MakeMemo(QStringLiteral("topLevelLabels"), QStringLiteral("Top-level labels"), this);
    // Each list gets stretch 1 and the label column 0, so the three lists share equally the width
    // the column leaves.
    for (QPlainTextEdit* memo : {unused, binaryExtensions, topLevelLabels})
        middle->addWidget(memo, 1);
    // Stretch 1 gives the middle row all the height the top strip does not use.
    page->addLayout(middle, 1);
}

}  // namespace tolvane
