// The installed plug-ins dialog TDLLList: one row per loaded library with its About button.
#pragma once

#include "plugins/ButtonColumnGrid.h"

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PluginHost;

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

// The dialog's state that outlives each opening, kept for the whole run.
struct TDLLListState {
    int PressedRow = -1; // grid row whose About button is held down
    int HintColumn = -1; // cell for which the hint was set up last
    int HintRow = -1;
};

// Grid coordinates as the dialog counts them: row 0 is the header row, row i + 1 belongs
// to the library at place i; -1 where there is no cell.
struct GridCell {
    int column = -1;
    int row = -1;
    bool operator==(const GridCell&) const = default;
};

inline constexpr int AboutColumn = 5;
inline constexpr int DLLListColumnCount = 6;

// The "Dateiname" cell: the file name first, then its folder, so rows stay apart when the
// column cuts the text ("PLUGIN01.DLL (/usr/lib/fiskalo/)").
std::string fileNameThenFolder(const std::string& path);

// Identification of a switched-off plug-in's row, and once it loads again at the next start.
inline constexpr std::string_view SwitchedOffIdent = "(abgeschaltet)";
inline constexpr std::string_view SwitchedOnIdent = "(wird beim nächsten Start geladen)";

// Width of a column: the share of the client width, rounded down, less the line width.
int dllListColumnWidth(int column, int clientWidth, int lineWidth);

// The hint for a cell of the grid (GridCell{} for none) holding cellText.
QString dllListHint(GridCell cell, const QString& cellText);

struct ColourFill {
    QRect rect;
    QColor colour;
    bool operator==(const ColourFill&) const = default;
};
// The fills that draw an About button into cell, in painting order.
std::vector<ColourFill> aboutButtonColourFills(const QRect& cell, bool active, bool pressed);

// The help topic of the plug-ins.
inline constexpr int DLLListHelpContext = 80;

class TDLLList final : public QDialog {
    Q_OBJECT

public:
    TDLLList(PluginHost& host, TDLLListState& state, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;

    // Fills the grid from the libraries and sets the column widths; runs before showing.
    void fill();

    // Asked when the About cell of a switched-off plug-in is clicked; true when it was
    // switched on again. Without it those cells do nothing.
    void setSwitchOn(std::function<bool(const std::string& path)> switchOn)
    {
        m_switchOn = std::move(switchOn);
    }

    // F1 shows the help of the plug-ins; without it F1 does nothing here.
    void setHelp(std::function<void()> showHelp) { m_showHelp = std::move(showHelp); }

    // The text of a cell in the dialog's coordinates; empty where there is none.
    QString cellText(GridCell cell) const;
    int rowCount() const; // the header row included
    // The cell under a point given in StringGrid1's coordinates, and back.
    GridCell cellAt(QPoint gridPosition) const;
    QRect cellRect(GridCell cell) const;
    const TDLLListState& state() const { return m_state; }

    // The grid's mouse handlers; positions in StringGrid1's coordinates.
    void StringGrid1MouseDown(QPoint gridPosition);
    void StringGrid1MouseMove(QPoint gridPosition);
    void StringGrid1MouseUp(QPoint gridPosition);
    void Button1Click();
    // Presses the About button of a grid row, as a click, Space or a screen reader does.
    void pressAbout(int row);
    // The About button of a grid row as a screen reader names it.
    std::optional<GridButton> aboutButton(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setColumnWidths();
    int gridClientWidth() const;
    void repaintGrid();

    PluginHost& m_host;
    TDLLListState& m_state;
    std::function<void()> m_showHelp;
    std::function<bool(const std::string& path)> m_switchOn;
};
