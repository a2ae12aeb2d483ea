// A number field changed only with its arrows or the arrow keys, its value centred.
#pragma once

#include <QSpinBox>

class TAdvSpinEdit final : public QSpinBox {
    Q_OBJECT

public:
    explicit TAdvSpinEdit(QWidget* parent = nullptr);
};
