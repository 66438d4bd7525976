/*
 * Builds the "Schematic link generator" dialog: a "Parameters" group holding the template field,
 * three clamped number fields and "Generate", with a Save, Copy, Help and Close row below it.
 * Generate passes the template and the three numbers to GenerateLinkSeries and shows the links one
 * per line in the output field. Copy and Save work only from that output text. Warnings and the
 * file chooser go through WindowDialogs, so tests can answer them. The constructor calls
 * BuildParameters before it connects any button, because generateButton is created there.
 */
#include "ui/dialogs/LinkGeneratorDialog.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "sources/LinkGenerator.h"
#include "ui/ClampedNumberField.h"
#include "ui/QtText.h"
#include "ui/TextFileSave.h"
#include "ui/WindowDialogs.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

namespace {

// The same address is shown twice: with the numbers 1, 2 and 3 in the notes, and with the number
// marker appended as the template field's starting text.
const QString kExampleSite = QStringLiteral("http://www.example.com/forum?memberlist page=");

// A label before its field, which takes the caption as its accessible name.
QLabel* Caption(const QString& text, QWidget* field, QWidget* parent) {
    // The buddy link lets the label's mnemonic move focus to the field. The field's accessible
    // name repeats the caption, so the field can be found by its caption.
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

// The field is a ClampedNumberField built with the given range. The key becomes its object name,
// which is how the field is looked up by name.
QSpinBox* NumberField(const QString& key, const NumberFieldRange& range, QWidget* parent) {
    auto* field = new ClampedNumberField(range, parent);
    field->setObjectName(key);
    return field;
}

}  // namespace

LinkGeneratorDialog::LinkGeneratorDialog(WindowDialogs& dialogs, std::function<void()> showHelp,
                                         QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Schematic link generator"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    // The page is created without a parent; addTab below reparents it to the tab widget.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(BuildParameters());
    tabs->addTab(page, QStringLiteral("Link generator"));
    layout->addWidget(tabs);

    auto* buttons = new QHBoxLayout;
    saveButton = MakeButton(QStringLiteral("Save"), this);
    copyButton = MakeButton(QStringLiteral("Copy links"), this);
    closeButton = MakeButton(QStringLiteral("Close"), this);
    helpButton = MakeButton(QStringLiteral("Help"), this);
    saveButton->setObjectName(QStringLiteral("SaveLinksButton"));
    copyButton->setObjectName(QStringLiteral("CopyLinksButton"));
    closeButton->setObjectName(QStringLiteral("CloseGeneratorButton"));
    helpButton->setObjectName(QStringLiteral("GeneratorHelpButton"));
    buttons->addWidget(saveButton);
    buttons->addWidget(copyButton);
    buttons->addStretch();
    buttons->addWidget(helpButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // generateButton already exists at this point, because BuildParameters created it above.
    connect(generateButton, &QPushButton::clicked, this, [this] { Generate(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveLinks(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { CopyLinks(); });
    // Close only rejects, which hides the dialog. The object lives on, so the template, numbers
    // and links are still there at the next opening.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp_(); });

    // The size is fixed from the size hint only after every widget is added, so it includes the
    // output field's minimum of 560 x 180.
    setFixedSize(sizeHint());
    // Centring comes after the size is fixed, so rect() already holds the final size.
    CentreOnScreen();
}

QWidget* LinkGeneratorDialog::BuildParameters() {
    QGroupBox* group = MakeGroup(QStringLiteral("Parameters"), nullptr);
    auto* form = new QVBoxLayout(group);
    form->addWidget(MakeNote(QStringLiteral("Some database driven sites often consists of series "
                                            "of links that follows simple formula.For example "
                                            "links:"),
                             group));
    for (int number = 1; number <= 3; ++number)
        form->addWidget(MakeNote(kExampleSite + QString::number(number), group, NoteColour::Navy));
    form->addWidget(MakeNote(QStringLiteral("and so on lists its members data on same kind of link "
                                            "where only parameter \"page\" is increased .Here you "
                                            "can generate links for such sites"),
                             group));

    linkTemplate = new QLineEdit(
        kExampleSite + QString::fromLatin1(kLinkNumberMarker.data(), kLinkNumberMarker.size()),
        group);
    linkTemplate->setObjectName(QStringLiteral("LinkTemplate"));
    form->addWidget(Caption(QStringLiteral("Link template (paste here actual link from site you "
                                           "wish to generate links for)"),
                            linkTemplate, group));
    form->addWidget(linkTemplate);
    form->addWidget(
        MakeNote(QStringLiteral("pattern \"@@@\" will be replaced with generated numbers"), group));

    auto* numbers = new QHBoxLayout;
    start = NumberField(QStringLiteral("GeneratorStart"), kGeneratorStartField, group);
    step = NumberField(QStringLiteral("GeneratorStep"), kGeneratorStepField, group);
    count = NumberField(QStringLiteral("GeneratorCount"), kGeneratorCountField, group);
    numbers->addWidget(Caption(QStringLiteral("Start:"), start, group));
    numbers->addWidget(start);
    numbers->addWidget(Caption(QStringLiteral("Step:"), step, group));
    numbers->addWidget(step);
    numbers->addWidget(Caption(QStringLiteral("How many links:"), count, group));
    numbers->addWidget(count);
    numbers->addStretch();
    generateButton = MakeButton(QStringLiteral("Generate"), group);
    generateButton->setObjectName(QStringLiteral("GenerateButton"));
    numbers->addWidget(generateButton);
    form->addLayout(numbers);

    output = MakeMemo(QStringLiteral("GeneratedLinks"), QStringLiteral("Generated links"), group);
    output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    output->setMinimumSize(560, 180);
    form->addWidget(output);
    return group;
}

void LinkGeneratorDialog::CentreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void LinkGeneratorDialog::Generate() {
    // A number typed but not yet taken by its field is taken now, brought into its range.
    for (QSpinBox* field : {start, step, count})
        field->interpretText();
    // The arguments go in the order start, count, step, which differs from the order of the fields
    // on screen. For example, start 1, step 10 and count 3 are passed as (1, 3, 10).
    const std::optional<std::vector<std::string>> links = GenerateLinkSeries(
        linkTemplate->text().toStdString(), start->value(), count->value(), step->value());
    // When no series comes back, the warning is shown and the output field keeps its earlier
    // links.
    if (!links) {
        dialogs_.ShowWarning(QString::fromLatin1(kPatternNotFoundMessage));
        return;
    }
    // Line breaks in the field are plain "\n"; CopyLinks turns them into "\r\n" only on the
    // clipboard copy.
    output->setPlainText(JoinLines(*links, u"\n"));
}

void LinkGeneratorDialog::CopyLinks() {
    QString text = output->toPlainText();
    // An empty output field leaves the clipboard as it was.
    if (text.isEmpty()) return;
    QGuiApplication::clipboard()->setText(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

void LinkGeneratorDialog::SaveLinks() {
    // The output text goes as it is shown, so an empty field is passed on too.
    SaveLinesToChosenFile(dialogs_, output->toPlainText());
}

}  // namespace tolvane
