#pragma once

#include <QSpinBox>

#include "sources/LinkGenerator.h"

namespace tolvane {

// A number field of the link generator. Any text may be typed; when the field interprets it
// (focus leaving, Enter, interpretText()) a number outside the range becomes its nearest end
// and text that is no number becomes the minimum.
class ClampedNumberField final : public QSpinBox {
    Q_OBJECT
  public:
    ClampedNumberField(const NumberFieldRange& range, QWidget* parent);

  protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

  private:
    NumberFieldRange range_;
};

}  // namespace tolvane
