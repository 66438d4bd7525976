/*
 * Colours the label's text through its palette on mouse enter and leave, and emits clicked on a
 * left release inside the label.
 */
#include "ui/LinkLabel.h"

#include <QMouseEvent>

namespace tolvane {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    SetTextColour(Qt::darkBlue);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    SetTextColour(Qt::red);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    SetTextColour(Qt::darkBlue);
    QLabel::leaveEvent(event);
}

// The base handler runs first; a release outside the label's rectangle, after the press was
// dragged away, is not taken as a click.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
}

void LinkLabel::Activate() {
    emit clicked();
}

// The colour is set on a copy of the palette and written back, so the label's other palette roles
// keep their values.
void LinkLabel::SetTextColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

}  // namespace tolvane
