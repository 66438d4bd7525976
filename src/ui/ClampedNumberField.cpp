#include "ui/ClampedNumberField.h"

namespace tolvane {

ClampedNumberField::ClampedNumberField(const NumberFieldRange& range, QWidget* parent)
    : QSpinBox(parent), range_(range) {
    setRange(range.minimum, range.maximum);
    setValue(range.initial);
    setSingleStep(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State ClampedNumberField::validate(QString& input, int& position) const {
    // What Qt would refuse is kept as typed, for fixup() to bring into the range.
    const QValidator::State state = QSpinBox::validate(input, position);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void ClampedNumberField::fixup(QString& input) const {
    input = QString::number(NumberFieldValue(input.toStdString(), range_));
}

}  // namespace tolvane
