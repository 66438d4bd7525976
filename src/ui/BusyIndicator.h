#pragma once

#include <QTimer>
#include <QWidget>

namespace tolvane {

// The busy animation beside "Start": eight frames of a turning ring of dots, drawn in code,
// shown over and over while a search runs; blank while it is stopped.
class BusyIndicator final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kFrameCount = 8;

    explicit BusyIndicator(QWidget* parent);

    void Start();
    void Stop();
    bool Running() const { return timer_.isActive(); }
    int Frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace tolvane
