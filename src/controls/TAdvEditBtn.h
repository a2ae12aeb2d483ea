// An edit field with a small push button at its right end.
#pragma once

#include "controls/TAdvEdit.h"

class QToolButton;

class TAdvEditBtn : public TAdvEdit {
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 16;

    explicit TAdvEditBtn(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

signals:
    void clickBtn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+Enter presses the button, so the field works without a mouse.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_button;
};
