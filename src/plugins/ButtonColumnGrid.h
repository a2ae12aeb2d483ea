// A table whose cells in one column are painted as push buttons. A screen reader meets those
// cells as buttons with their own names and a press action; Space on a focused one presses it.
#pragma once

#include <QTableWidget>

#include <functional>
#include <optional>

struct GridButton {
    QString name;
    bool enabled = true;
};

class ButtonColumnGrid final : public QTableWidget {
    Q_OBJECT

public:
    ButtonColumnGrid(int rows, int columns, QWidget* parent = nullptr);

    // The column of buttons; -1 for none.
    void setButtonColumn(int column) { m_buttonColumn = column; }
    int buttonColumn() const { return m_buttonColumn; }

    // What the button of a row is called and whether it can be pressed; nothing when the row
    // has none. Pressing runs pressButton with the row.
    std::function<std::optional<GridButton>(int row)> describeButton;
    std::function<void(int row)> pressButton;

    std::optional<GridButton> buttonAt(int row, int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_buttonColumn = -1;
};

// Registers the accessible interface of these grids once; creates nothing until asked.
void installButtonColumnGridAccessibility();
