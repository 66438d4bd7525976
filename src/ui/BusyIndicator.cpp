/*
 * Draws a ring of eight dots whose darkest dot moves one place every 100 ms timer tick. Start and
 * Stop switch the timer, and paintEvent draws nothing while it is stopped, so a stopped indicator
 * is blank and restarts at frame 0.
 */
#include "ui/BusyIndicator.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace tolvane {

namespace {

constexpr int kSide = 16;
constexpr int kFrameMs = 100;

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSide, kSide);
    timer_.setInterval(kFrameMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrameCount;
        update();
    });
}

void BusyIndicator::Start() {
    timer_.start();
    update();
}

void BusyIndicator::Stop() {
    timer_.stop();
    frame_ = 0;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    if (!Running()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(kSide / 2.0, kSide / 2.0);
    for (int dot = 0; dot < kFrameCount; ++dot) {
        const double angle = 2 * std::numbers::pi * dot / kFrameCount;
        // With a centre at 8, a radius of 5.5 and dots of radius 1.8, the dots reach at most 15.3,
        // inside the 16-pixel square.
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 5.5;
        // The dot of the current frame is darkest; the ones behind it fade.
        const int age = (frame_ - dot + kFrameCount) % kFrameCount;
        painter.setBrush(QColor(0, 70, 213, 255 - age * 28));
        painter.drawEllipse(at, 1.8, 1.8);
    }
}

}  // namespace tolvane
