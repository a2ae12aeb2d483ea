// A number field changed only with its arrows or the arrow keys, its value centred.
#include "controls/TAdvSpinEdit.h"

#include <QLineEdit>

TAdvSpinEdit::TAdvSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setAlignment(Qt::AlignCenter);
    // Typing is refused by the text alone: the arrows and Up/Down still step.
    lineEdit()->setReadOnly(true);
    setSingleStep(1);
}
