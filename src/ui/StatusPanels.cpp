/*
 * Show keeps only the newest text for each panel and starts a single-shot timer. ShowNow, on
 * timeout or when called, writes each waiting text to its label and clears it.
 */
#include "ui/StatusPanels.h"

#include <QLabel>

namespace tolvane {

StatusPanels::StatusPanels(const std::array<QLabel*, kCount>& panels, QObject* parent)
    : QObject(parent), panels_(panels) {
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, [this] { ShowNow(); });
}

void StatusPanels::Show(std::size_t panel, const QString& text) {
    waiting_.at(panel) = text;
    // A running timer is not restarted, so a steady stream of texts is still drawn every
    // kRefreshMs.
    if (!refresh_.isActive()) refresh_.start();
}

void StatusPanels::ShowNow() {
    refresh_.stop();
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!waiting_[i]) continue;
        panels_[i]->setText(*waiting_[i]);
        waiting_[i].reset();
    }
}

}  // namespace tolvane
