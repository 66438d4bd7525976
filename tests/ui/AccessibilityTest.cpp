// The window as an assistive tool meets it: through the accessibility interfaces of its widgets.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "WindowHarness.h"
#include "ui/LinkLabel.h"
#include "ui/dialogs/AboutDialog.h"

namespace tolvane::testing {
namespace {

std::string AccessibleName(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face == nullptr ? "<no interface>" : face->text(QAccessible::Name).toStdString();
}

LinkLabel& LinkCaptioned(const WindowHarness& harness, const QString& caption) {
    for (LinkLabel* link : harness.window->findChildren<LinkLabel*>())
        if (link->text() == caption) return *link;
    throw std::runtime_error("no link " + caption.toStdString());
}

// Presses the link as a screen reader would; false when its interface offers no press. The
// press acts once the event loop runs.
bool PressThroughAccessibility(LinkLabel& link) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&link);
    if (face == nullptr || face->actionInterface() == nullptr) return false;
    QAccessibleActionInterface* actions = face->actionInterface();
    if (!actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

TEST(Accessibility, EachLinkOffersAPressThatDoesWhatItsClickDoes) {
    WindowHarness harness;
    harness.Open();
    struct Case {
        QString caption;
        std::function<void()> prepare;
        std::function<bool()> done;
    };
    QLineEdit& keyword = harness.Find<QLineEdit>("Edit1");
    QPlainTextEdit& files = harness.Find<QPlainTextEdit>("fileList");
    auto& aboutBox = harness.Find<AboutDialog>("Form4");
    bool aboutShown = false;
    // The box is modal: it is seen and closed from inside its own event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &aboutBox) return;
        aboutShown = true;
        aboutBox.closeButton->click();
    });
    const Case cases[] = {
        {"Clear all", [&] { keyword.setText("lawyers"); },
         [&] { return keyword.text().isEmpty(); }},
        {"Clear list", [&] { files.setPlainText("/tmp/a.txt"); },
         [&] { return files.toPlainText().isEmpty(); }},
        {"About", [&] { closer.start(10); }, [&] { return aboutShown && !aboutBox.isVisible(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.caption.toStdString());
        LinkLabel& link = LinkCaptioned(harness, test.caption);
        EXPECT_EQ(AccessibleName(link), test.caption.toStdString());
        test.prepare();
        ASSERT_FALSE(test.done());
        ASSERT_TRUE(PressThroughAccessibility(link));
        EXPECT_TRUE(QTest::qWaitFor(test.done, 2000));
    }
    // A disabled link, as "About" is while a search runs, takes no press, as it takes no click.
    LinkLabel& about = LinkCaptioned(harness, "About");
    about.setEnabled(false);
    aboutShown = false;
    ASSERT_TRUE(PressThroughAccessibility(about));
    QTest::qWait(200);
    EXPECT_FALSE(aboutShown);
}

// The caption a sighted user reads for a field: the nearest label or check box on its left on
// the same line, or, with none, the title of the group it sits in.
QString CaptionBeside(QWidget& field, QWidget& page, QWidget** captionWidget) {
    const QRect place(field.mapTo(&page, QPoint(0, 0)), field.size());
    QWidget* nearest = nullptr;
    int nearestRight = -1;
    for (QWidget* candidate : page.findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(candidate) && !qobject_cast<QCheckBox*>(candidate)) continue;
        if (!candidate->isVisible()) continue;
        const QRect at(candidate->mapTo(&page, QPoint(0, 0)), candidate->size());
        const bool sameLine = at.top() <= place.center().y() && place.center().y() <= at.bottom();
        if (sameLine && at.right() < place.left() && at.right() > nearestRight) {
            nearest = candidate;
            nearestRight = at.right();
        }
    }
    *captionWidget = nearest;
    if (auto* label = qobject_cast<QLabel*>(nearest)) return label->text();
    if (auto* box = qobject_cast<QCheckBox*>(nearest)) return box->text();
    for (QWidget* up = field.parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(up)) return group->title();
    return {};
}

// A drop-down is not named after the item it shows, nor a number field after its unit: each
// says what it is for, as the caption beside it does, and a label caption is its buddy.
TEST(Accessibility, EveryDropDownAndNumberFieldIsNamedByTheCaptionBesideIt) {
    WindowHarness harness;
    harness.ShowAllTabs();
    MainWindow& window = harness.Open();
    int fields = 0;
    for (int page = 0; page < window.Pages().count(); ++page) {
        window.Pages().setCurrentIndex(page);
        QTest::qWait(20);
        QWidget& shown = *window.Pages().currentWidget();
        QList<QWidget*> found;
        for (QComboBox* combo : shown.findChildren<QComboBox*>())
            found << combo;
        for (QSpinBox* spin : shown.findChildren<QSpinBox*>())
            found << spin;
        for (QWidget* field : found) {
            SCOPED_TRACE(window.Pages().tabText(page).toStdString() + ": " +
                         field->objectName().toStdString());
            QWidget* captionWidget = nullptr;
            const QString caption = CaptionBeside(*field, shown, &captionWidget);
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_EQ(AccessibleName(*field), caption.toStdString());
            if (auto* label = qobject_cast<QLabel*>(captionWidget)) {
                EXPECT_EQ(label->buddy(), field);
            }
            ++fields;
        }
    }
    // Every page with a drop-down or number field was walked, not none of them.
    EXPECT_GT(fields, 0);
}

// What a screen reader hears as a drop-down's setting: its value and its text, and the item its
// list has selected, all the item shown, though the list has never been opened.
void ExpectEveryDropDownTellsWhatItShows(MainWindow& window) {
    const QList<QComboBox*> combos = window.findChildren<QComboBox*>();
    ASSERT_FALSE(combos.isEmpty());
    for (QComboBox* combo : combos) {
        SCOPED_TRACE(combo->objectName().toStdString());
        ASSERT_FALSE(combo->view()->isVisible());
        const QString shown =
            combo->isEditable() ? combo->lineEdit()->text() : combo->currentText();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Value), shown);
        QAccessibleTextInterface* text = face->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        if (combo->isEditable()) continue;  // the typed text is its line edit's
        QAccessibleInterface* list = face->child(0);
        ASSERT_NE(list, nullptr);
        QStringList selected;
        for (int i = 0; i < list->childCount(); ++i) {
            if (list->child(i)->state().selected)
                selected << list->child(i)->text(QAccessible::Name);
        }
        EXPECT_EQ(selected, QStringList{shown});
    }
}

TEST(Accessibility, EveryDropDownTellsItsSettingAtStartAfterAChangeAndAtTheNextStart) {
    WindowHarness harness;
    harness.ShowAllTabs();
    {
        SCOPED_TRACE("at start");
        ExpectEveryDropDownTellsWhatItShows(harness.Open());
    }
    // Each drop-down set to another item, as the keyboard does without opening the list, or
    // to typed text.
    for (QComboBox* combo : harness.window->findChildren<QComboBox*>()) {
        if (combo->isEditable()) {
            combo->lineEdit()->setText(QStringLiteral("typed ") + combo->objectName());
        } else {
            ASSERT_GT(combo->count(), 1) << combo->objectName().toStdString();
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        }
    }
    {
        SCOPED_TRACE("after a change");
        ExpectEveryDropDownTellsWhatItShows(*harness.window);
    }
    {
        SCOPED_TRACE("at the next start");
        ExpectEveryDropDownTellsWhatItShows(harness.Reopen());
    }
}

}  // namespace
}  // namespace tolvane::testing
