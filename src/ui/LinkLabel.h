#pragma once

#include <QLabel>

namespace tolvane {

// A text that acts as a link: navy, red while the mouse is over it, with a hand pointer.
class LinkLabel final : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(const QString& text, QWidget* parent);

    // Does what a click does; for a press through the accessibility interface.
    void Activate();

  signals:
    void clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetTextColour(const QColor& colour);
};

}  // namespace tolvane
