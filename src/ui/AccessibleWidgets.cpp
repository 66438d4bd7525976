#include "ui/AccessibleWidgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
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

// A drop-down named by its caption. Qt's own interface on X11 and Wayland gives the item shown
// as the name and leaves the caption to the label relation, which not every tool reads: a
// screen reader then announces "All pages (no depth limit)" for "Searching depth:". The rest
// follows Qt's: the list and, when the text can be typed, the line edit as children, and an
// action that opens or closes the list.
class AccessibleComboBox : public QAccessibleWidget {
  public:
    explicit AccessibleComboBox(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Value:
                return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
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

  private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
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
