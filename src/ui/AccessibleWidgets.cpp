#include "ui/AccessibleWidgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>

#include "ui/LinkLabel.h"

namespace tolvane {

namespace {

// A link label as a link that a screen reader can press.
class AccessibleLinkLabel : public QAccessibleWidget {
  public:
    explicit AccessibleLinkLabel(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && Link()->accessibleName().isEmpty()) return Link()->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // A disabled link takes no click, so no press either. The click follows once the tool's
        // request has been answered, as Qt's buttons do theirs: a link that opens a modal box
        // would otherwise keep the tool waiting until the box closes.
        if (action == pressAction()) {
            if (Link()->isEnabled())
                QMetaObject::invokeMethod(Link(), &LinkLabel::Activate, Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    LinkLabel* Link() const { return static_cast<LinkLabel*>(widget()); }
};

// Selects the drop-down's current item in its list, as opening the list does: a tool that reads
// the setting from the list's selected item then hears the item shown, also before the list has
// been opened and after the keyboard or a loaded setting has changed it with the list closed.
void SelectCurrentItemInList(QComboBox& combo) {
    QItemSelectionModel* selection = combo.view()->selectionModel();
    const QModelIndex current =
        combo.model()->index(combo.currentIndex(), combo.modelColumn(), combo.rootModelIndex());
    if (current.isValid()) {
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clear();
    }
}

// A drop-down named by its caption. Qt's own interface on X11 and Wayland gives the item shown
// as the name and leaves the caption to the label relation, which not every tool reads: a
// screen reader then announces "All pages (no depth limit)" for "Searching depth:". The setting
// shown is the drop-down's value and also its read-only text, since Qt's AT-SPI bridge passes on
// no text value. The rest follows Qt's: the list and, when the text can be typed, the line edit
// as children, and an action that opens or closes the list.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // Made when a tool first asks for the drop-down, and kept while it lives.
    explicit AccessibleComboBox(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {
        SelectCurrentItemInList(*combo);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [combo] { SelectCurrentItemInList(*combo); });
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Value:
                return Shown();
            case QAccessible::Accelerator:
                return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            default:
                // The name: the accessible name given, or else the text of the buddy label.
                return QAccessibleWidget::text(kind);
        }
    }

    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Combo()->view()) return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!Combo()->isEditable()) return nullptr;
        const QRect edit(Combo()->lineEdit()->mapToGlobal(QPoint(0, 0)),
                         Combo()->lineEdit()->size());
        return edit.contains(x, y) ? child(1) : nullptr;
    }
    // The line edit of an editable drop-down has the focus that the drop-down takes.
    QAccessibleInterface* focusChild() const override {
        return Combo()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    QString localizedActionDescription(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QAccessibleWidget::localizedActionDescription(action);
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }

    // The text interface: the setting shown, read-only, with no caret and no selection.
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
    QString Shown() const {
        return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
    }
};

QAccessibleInterface* MakeAccessibleInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new AccessibleLinkLabel(static_cast<LinkLabel*>(object));
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        return new AccessibleComboBox(static_cast<QComboBox*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(&MakeAccessibleInterface);
}

}  // namespace tolvane
