/*
 * Tests the link generator dialog: how the list page opens it, its field names and ranges, how
 * Generate fills the output from a template with @@@ markers, the warning when no marker is found,
 * copying and saving the output, and how typed numbers are clamped. GeneratorFixture opens the
 * window, finds the dialog by its object name Form2 and shows it without a modal loop, so a test
 * clicks its buttons directly. The modal test instead drives the dialog from zero-delay timers,
 * which run inside the modal loop that the list page's button starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "WindowHarness.h"
#include "sources/LinkGenerator.h"
#include "ui/dialogs/LinkGeneratorDialog.h"

namespace tolvane::testing {
namespace {

constexpr int kListPage = 2;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The window with its link generator shown, without the modal loop the list page's button
// runs, so that a test drives the dialog directly.
struct GeneratorFixture {
    // Members initialise in declaration order, so harness and window already exist and the window
    // is open when Find runs here.
    GeneratorFixture() : generator(harness.Find<LinkGeneratorDialog>("Form2")) { generator.show(); }
    ~GeneratorFixture() { generator.hide(); }

    void Set(const QString& linkTemplate, int start, int step, int count) {
        generator.linkTemplate->setText(linkTemplate);
        generator.start->setValue(start);
        generator.step->setValue(step);
        generator.count->setValue(count);
    }
    // Split on \n, so an empty output gives a list with one empty string.
    QStringList Lines() const { return generator.output->toPlainText().split(QLatin1Char('\n')); }

    WindowHarness harness;
    // Declared before generator, so the window is opened before the dialog is looked up.
    MainWindow& window = harness.Open();
    LinkGeneratorDialog& generator;
};

// Types into a number field as the user would, replacing its text.
void Type(QSpinBox& field, const QString& text) {
    // Select all and Delete clear the old digits, so the typed text replaces them rather than
    // adding to them.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, text);
}

TEST(LinkGeneratorDialog, ListPageButtonOpensItModallyAndItKeepsItsFields) {
    WindowHarness harness;
    harness.Open();
    harness.ShowPage(kListPage);
    auto& generator = harness.Find<LinkGeneratorDialog>("Form2");
    auto& open = harness.Find<QPushButton>("LinkGeneratorButton");
    EXPECT_EQ(generator.windowTitle(), QStringLiteral("Schematic link generator"));
    // The defaults, before the first opening.
    EXPECT_EQ(generator.linkTemplate->text(),
              QStringLiteral("http://www.example.com/forum?memberlist page=@@@"));
    EXPECT_EQ(generator.start->value(), 1);
    EXPECT_EQ(generator.step->value(), 1);
    EXPECT_EQ(generator.count->value(), 100);

    bool wasModal = false;
    QSize shownSize;
    // The click below runs the dialog's modal loop and returns only when the dialog closes, so
    // this timer acts from inside that loop.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &generator;
        shownSize = generator.size();
        generator.linkTemplate->setText(QStringLiteral("http://x.example/?p=@@@"));
        generator.count->setValue(2);
        generator.generateButton->click();
        generator.closeButton->click();
    });
    harness.Click(open);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(generator.isVisible());
    // A fixed size: the dialog cannot be resized.
    EXPECT_EQ(generator.minimumSize(), generator.maximumSize());
    // The size seen while shown equals the fixed size.
    EXPECT_EQ(shownSize, generator.minimumSize());

    QString templateAgain;
    QString outputAgain;
    // A second opening shows the template and output kept from the first one.
    QTimer::singleShot(0, [&] {
        templateAgain = generator.linkTemplate->text();
        outputAgain = generator.output->toPlainText();
        generator.closeButton->click();
    });
    harness.Click(open);
    EXPECT_EQ(templateAgain, QStringLiteral("http://x.example/?p=@@@"));
    // Count 2 from start 1 with step 1 gives p=1 and p=2.
    EXPECT_EQ(outputAgain, QStringLiteral("http://x.example/?p=1\nhttp://x.example/?p=2"));
}

TEST(LinkGeneratorDialog, FieldsAreNamedByTheirCaptions) {
    GeneratorFixture fixture;
    const LinkGeneratorDialog& generator = fixture.generator;
    EXPECT_EQ(generator.linkTemplate->accessibleName(),
              QStringLiteral("Link template (paste here actual link from site you wish to "
                             "generate links for)"));
    EXPECT_EQ(generator.start->accessibleName(), QStringLiteral("Start:"));
    EXPECT_EQ(generator.step->accessibleName(), QStringLiteral("Step:"));
    EXPECT_EQ(generator.count->accessibleName(), QStringLiteral("How many links:"));
    // Each field's range: start may be 0, while step and count start at 1.
    const std::pair<QSpinBox*, std::pair<int, int>> ranges[] = {
        {generator.start, {0, 100000}},
        {generator.step, {1, 100000}},
        {generator.count, {1, 5000}},
    };
    for (const auto& [field, range] : ranges) {
        EXPECT_EQ(field->minimum(), range.first) << field->accessibleName().toStdString();
        EXPECT_EQ(field->maximum(), range.second) << field->accessibleName().toStdString();
    }
    EXPECT_EQ(generator.output->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(generator.output->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The output can be edited, which the save test relies on when it appends a line.
    EXPECT_FALSE(generator.output->isReadOnly());
}

TEST(LinkGeneratorDialog, GenerateNumbersEveryMarkerOfTheTemplate) {
    GeneratorFixture fixture;
    // Start 0, step 25 and count 3 give 0, 25 and 50, and both markers in a line take the same
    // number.
    fixture.Set(QStringLiteral("http://s.example/@@@/list?page=@@@"), 0, 25, 3);
    fixture.generator.generateButton->click();
    EXPECT_EQ(fixture.Lines(), QStringList({QStringLiteral("http://s.example/0/list?page=0"),
                                            QStringLiteral("http://s.example/25/list?page=25"),
                                            QStringLiteral("http://s.example/50/list?page=50")}));

    // The largest series replaces the earlier one.
    fixture.Set(QStringLiteral("http://s.example/?n=@@@"), 100000, 100000, 5000);
    fixture.generator.generateButton->click();
    const QStringList lines = fixture.Lines();
    ASSERT_EQ(lines.size(), 5000);
    EXPECT_EQ(lines.front(), QStringLiteral("http://s.example/?n=100000"));
    EXPECT_EQ(lines[1], QStringLiteral("http://s.example/?n=200000"));
    EXPECT_EQ(lines.back(), QStringLiteral("http://s.example/?n=500000000"));
}

TEST(LinkGeneratorDialog, TemplateWithoutMarkerWarnsAndKeepsTheOutput) {
    GeneratorFixture fixture;
    fixture.Set(QStringLiteral("http://s.example/?p=@@@"), 5, 1, 2);
    fixture.generator.generateButton->click();
    const QString before = fixture.generator.output->toPlainText();
    ASSERT_FALSE(before.isEmpty());

    // @@ has only two at-signs, so no marker is found.
    fixture.Set(QStringLiteral("http://s.example/?p=@@"), 1, 1, 10);
    fixture.generator.generateButton->click();
    ASSERT_EQ(fixture.harness.dialogs.warnings.size(), 1u);
    EXPECT_EQ(
        fixture.harness.dialogs.warnings[0],
        QStringLiteral("Pattern \"@@@\" not found in link template,links can not be generated"));
    // The earlier output is left as it was.
    EXPECT_EQ(fixture.generator.output->toPlainText(), before);
}

TEST(LinkGeneratorDialog, EmptyOutputCopiesAndSavesNothing) {
    GeneratorFixture fixture;
    ASSERT_TRUE(fixture.generator.output->toPlainText().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // A file name is ready, so a save that did ask would get one; the empty filters list shows no
    // save dialog was opened.
    fixture.harness.dialogs.fileName = QStringLiteral("/nonexistent/never.txt");
    fixture.generator.copyButton->click();
    fixture.generator.saveButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(fixture.harness.dialogs.filters.empty());
    EXPECT_TRUE(fixture.harness.dialogs.warnings.empty());
}

TEST(LinkGeneratorDialog, CopyPutsTheLinesOnTheClipboardWithCrLf) {
    GeneratorFixture fixture;
    // 7, 10 and 13 joined with CRLF, with no line end after the last.
    fixture.Set(QStringLiteral("http://s.example/?p=@@@"), 7, 3, 3);
    fixture.generator.generateButton->click();
    fixture.generator.copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://s.example/?p=7\r\nhttp://s.example/?p=10\r\n"
                             "http://s.example/?p=13"));
}

TEST(LinkGeneratorDialog, SaveWritesTheOutputThroughTheListsTextSaveDialog) {
    GeneratorFixture fixture;
    TempFolder folder;
    fixture.Set(QStringLiteral("http://s.example/?p=@@@"), 1, 1, 2);
    fixture.generator.generateButton->click();
    // The user's own edit of the output is saved with it.
    fixture.generator.output->appendPlainText(QStringLiteral("typed line"));

    // Cancelled: nothing is written.
    fixture.generator.saveButton->click();
    // The dialog was asked once and returned an empty name, and the empty folder shows nothing was
    // written.
    ASSERT_EQ(fixture.harness.dialogs.filters.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    const std::filesystem::path file = folder.Path() / "links.txt";
    fixture.harness.dialogs.fileName = QString::fromStdString(file.string());
    fixture.generator.saveButton->click();
    // Each line, the typed one too, ends with CRLF, the last line included.
    EXPECT_EQ(ReadAll(file), "http://s.example/?p=1\r\nhttp://s.example/?p=2\r\ntyped line\r\n");
    // The same dialog as the list page's "Save to file".
    fixture.harness.ShowPage(kListPage);
    fixture.harness.Find<QPlainTextEdit>("addressList").setPlainText(QStringLiteral("http://a/"));
    fixture.harness.dialogs.fileName.clear();
    fixture.harness.Click(fixture.harness.Find<QPushButton>("SaveListButton"));
    // Three filters: the generator's cancelled save, its real save, then the list page's save,
    // which is compared with the real one.
    ASSERT_EQ(fixture.harness.dialogs.filters.size(), 3u);
    EXPECT_EQ(fixture.harness.dialogs.filters[1], QStringLiteral("Text file (.txt)|*.txt"));
    EXPECT_EQ(fixture.harness.dialogs.filters[1], fixture.harness.dialogs.filters[2]);
}

TEST(LinkGeneratorDialog, TypedNumbersAreClampedAndOtherTextIsTheMinimum) {
    struct Row {
        const char* field;
        QString typed;
        int value;
    };
    // Each row types into one field and presses Generate: numbers above the maximum become the
    // maximum, numbers below it become the minimum, and text that is not a number becomes the
    // minimum.
    const Row rows[] = {
        {"GeneratorStart", QStringLiteral("250000"), 100000},
        {"GeneratorStart", QStringLiteral("-7"), 0},
        {"GeneratorStart", QStringLiteral("abc"), 0},
        {"GeneratorStart", QStringLiteral("42"), 42},
        {"GeneratorStep", QStringLiteral("0"), 1},
        {"GeneratorStep", QStringLiteral("x1"), 1},
        {"GeneratorStep", QStringLiteral("100001"), 100000},
        {"GeneratorCount", QStringLiteral("9999"), 5000},
        {"GeneratorCount", QStringLiteral(""), 1},
        {"GeneratorCount", QStringLiteral("12"), 12},
    };
    GeneratorFixture fixture;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        auto& field = fixture.harness.Find<QSpinBox>(QString::fromLatin1(row.field));
        Type(field, row.typed);
        fixture.generator.generateButton->click();
        // Both the value and the shown text are checked, so the field also shows the clamped
        // number.
        EXPECT_EQ(field.value(), row.value) << row.field;
        EXPECT_EQ(field.text(), QString::number(row.value)) << row.field;
    }

    // The series is made of the clamped values.
    Type(*fixture.generator.start, QStringLiteral("999999"));
    Type(*fixture.generator.step, QStringLiteral("none"));
    Type(*fixture.generator.count, QStringLiteral("3"));
    // A template that is only the marker makes each line just its number.
    fixture.generator.linkTemplate->setText(QStringLiteral("@@@"));
    fixture.generator.generateButton->click();
    EXPECT_EQ(fixture.Lines(), QStringList({QStringLiteral("100000"), QStringLiteral("100001"),
                                            QStringLiteral("100002")}));
}

}  // namespace
}  // namespace tolvane::testing
