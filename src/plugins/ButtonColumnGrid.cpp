// The button column of a table, for the keyboard and for screen readers.
#include "plugins/ButtonColumnGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <map>

namespace {

// Children are counted as Qt's own tables count them, so that the focus and selection events
// the view sends name the right cell: a hidden corner and row header before every row, the
// column headers as row 0.
class GridAccessible;

// A header may be read out in a longer form than it shows.
QString headerName(const QTableWidget* grid, int column)
{
    // Prefers the header's AccessibleTextRole and falls back to its shown text when that is empty.
    const QString spoken =
        grid->model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? grid->model()->headerData(column, Qt::Horizontal).toString() : spoken;
}

// One data cell, header or corner of the grid: row -1 is the header row, column -1 the row
// headers, (-1,-1) the corner. It stores no item and reads everything from the grid on each
// question.
class GridCellAccessible final : public QAccessibleInterface,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface {
public:
    GridCellAccessible(ButtonColumnGrid* grid, int row, int column)
        : m_grid(grid), m_row(row), m_column(column)
    {}

    // False once the grid is gone, as the QPointer then turns null, or once rows or columns have
    // shrunk below this cell.
    bool isValid() const override
    {
        return m_grid != nullptr && m_row >= -1 && m_row < m_grid->rowCount() && m_column >= -1 &&
               m_column < m_grid->columnCount();
    }
    // Cells are not QObjects; GridAccessible::indexOfChild checks the parent's object instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Goes through Qt's lookup, which uses gridFactory, so the parent is the grid's
    // GridAccessible.
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // A button cell gives only its name; otherwise only Name is answered: the header text for row
    // -1, the spoken or shown item text for a data cell, nothing for the corner or row headers.
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) {
            return {};
        }
        if (const auto button = m_grid->buttonAt(m_row, m_column)) {
            return kind == QAccessible::Name ? button->name : QString();
        }
        if (kind != QAccessible::Name) {
            return {};
        }
        if (m_row == -1 && m_column >= 0) {
            return headerName(m_grid, m_column);
        }
        if (m_row < 0 || m_column < 0) {
            return {};
        }
        const QModelIndex index = m_grid->model()->index(m_row, m_column);
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data().toString() : spoken;
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Headers and the corner have no rectangle; a data cell's view rectangle is moved from
    // viewport to screen coordinates.
    QRect rect() const override
    {
        if (!isValid() || m_row < 0 || m_column < 0) {
            return {};
        }
        const QRect inside = m_grid->visualRect(m_grid->model()->index(m_row, m_column));
        return QRect(m_grid->viewport()->mapToGlobal(inside.topLeft()), inside.size());
    }

    // Row -1 with column -1 is the hidden corner pane; a data cell is a Button exactly where
    // buttonAt finds one.
    QAccessible::Role role() const override
    {
        if (m_row == -1) {
            return m_column == -1 ? QAccessible::Pane : QAccessible::ColumnHeader;
        }
        if (m_column == -1) {
            return QAccessible::RowHeader;
        }
        return m_grid->buttonAt(m_row, m_column) ? QAccessible::Button : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // The corner and row headers are always invisible; a column header is visible while the
        // horizontal header is shown.
        const bool headerShown =
            m_row == -1 && m_column >= 0 && !m_grid->horizontalHeader()->isHidden();
        if (m_row < 0 || m_column < 0) {
            state.invisible = !headerShown;
            return state;
        }
        const QModelIndex index = m_grid->model()->index(m_row, m_column);
        const QRect shown = m_grid->viewport()->rect();
        state.invisible = !m_grid->isVisible();
        // Offscreen when scrolled out of the viewport, even while the table itself is visible.
        state.offscreen = !shown.intersects(m_grid->visualRect(index));
        state.focusable = true;
        // Needs both the widget's focus and this cell being current, whereas focusChild reports
        // the current cell either way.
        state.focused = m_grid->hasFocus() && m_grid->currentIndex() == index;
        state.selectable = true;
        state.selected = isSelected();
        if (const auto button = m_grid->buttonAt(m_row, m_column)) {
            // Only button cells carry a disabled state, taken from the button's enabled flag.
            state.disabled = !button->enabled;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        // Headers and the corner are never selected; a data cell asks the grid's selection model.
        return isValid() && m_row >= 0 && m_column >= 0 &&
               m_grid->selectionModel()->isSelected(m_grid->model()->index(m_row, m_column));
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: a button is pressed; any cell can be made the current one.
    QStringList actionNames() const override
    {
        // Headers and the corner offer no action; any data cell can be focused, and a button cell
        // can be pressed only while enabled.
        if (!isValid() || m_row < 0 || m_column < 0) {
            return {};
        }
        const auto button = m_grid->buttonAt(m_row, m_column);
        if (button) {
            return button->enabled ? QStringList{pressAction(), setFocusAction()}
                                   : QStringList{setFocusAction()};
        }
        return {setFocusAction()};
    }
    void doAction(const QString& name) override
    {
        if (!isValid() || m_row < 0 || m_column < 0) {
            return;
        }
        // Focus is set first and then the cell made current, so afterwards state() reports this
        // cell focused.
        if (name == setFocusAction()) {
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->setCurrentCell(m_row, m_column);
            return;
        }
        const auto button = m_grid->buttonAt(m_row, m_column);
        // Press is refused for an unknown name, a cell without a button or a disabled button.
        if (name != pressAction() || !button || !button->enabled) {
            return;
        }
        // After the call returns: what the press opens may be modal.
        QTimer::singleShot(0, m_grid, [grid = m_grid, row = m_row] {
            // The grid or its callback may be gone when the timer fires; the context object also
            // drops the call once the grid is destroyed.
            if (grid && grid->pressButton) {
                grid->pressButton(row);
            }
        });
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Space, the key keyPressEvent presses a button with.
        return name == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    // The cell can outlive the grid in Qt's registry; this turns null then.
    QPointer<ButtonColumnGrid> m_grid;
    int m_row;
    int m_column;
};

// The grid as a table for screen readers: it numbers children with the header row and column
// included and hands out cached cell interfaces, dropped when the model changes or the table goes.
class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(ButtonColumnGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes the cell interfaces it registered, so none outlives the table interface.
    ~GridAccessible() override { dropCells(); }

    // widget() is the grid given at construction, so the static cast holds.
    ButtonColumnGrid* grid() const { return static_cast<ButtonColumnGrid*>(widget()); }

    // Row -1 is the header row, column -1 the row headers.
    QAccessibleInterface* cell(int row, int column) const
    {
        // Reuses the stored interface while Qt still knows its id, otherwise makes and registers
        // one, which Qt's registry then owns; the id is kept because the interface may have been
        // deleted since.
        const auto key = std::make_pair(row, column);
        if (const auto found = m_cells.find(key); found != m_cells.end()) {
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second)) {
                return known;
            }
        }
        auto* made = new GridCellAccessible(grid(), row, column);
        m_cells[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    int childCount() const override
    {
        // 3 rows and 2 columns give (3+1)*(2+1) = 12 children: a header row and a row-header
        // column around the cells.
        return (grid()->rowCount() + 1) * (grid()->columnCount() + 1);
    }
    QAccessibleInterface* child(int index) const override
    {
        const int width = grid()->columnCount() + 1;
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // With 2 columns width is 3: index 4 gives row 4/3-1 = 0 and column 4%3-1 = 0, the first
        // data cell; index 0 gives the corner (-1,-1).
        return cell(index / width - 1, index % width - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only cells whose parent is this grid's interface are counted; anything else gives -1.
        const QAccessibleTableCellInterface* inner =
            child != nullptr && child->parent() != nullptr && child->parent()->object() == grid()
                ? const_cast<QAccessibleInterface*>(child)->tableCellInterface()
                : nullptr;
        if (inner == nullptr) {
            return -1;
        }
        // The inverse of child(): cell (0,0) of a 2-column grid gives (0+1)*3 + 0 + 1 = 4.
        return (inner->rowIndex() + 1) * (grid()->columnCount() + 1) + inner->columnIndex() + 1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Points come in screen coordinates; only a point the view maps to a model index yields a
        // child.
        const QPoint inside = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = grid()->indexAt(inside);
        return index.isValid() ? cell(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // The current cell is returned whether or not the grid has focus.
        const QModelIndex current = grid()->currentIndex();
        return current.isValid() ? cell(current.row(), current.column()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Unlike child(), this knows only data cells, so header coordinates give null.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
            return nullptr;
        }
        return cell(row, column);
    }
    int selectedCellCount() const override
    {
        return static_cast<int>(grid()->selectionModel()->selectedIndexes().size());
    }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes()) {
            cells.append(cell(index.row(), index.column()));
        }
        return cells;
    }
    QString columnDescription(int column) const override { return headerName(grid(), column); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return grid()->columnCount(); }
    int rowCount() const override { return grid()->rowCount(); }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        for (const QModelIndex& index : grid()->selectionModel()->selectedColumns()) {
            columns.append(index.column());
        }
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex& index : grid()->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        return grid()->selectionModel()->isColumnSelected(column, QModelIndex());
    }
    bool isRowSelected(int row) const override
    {
        return grid()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        // The view does the selecting; true means only that the row was in range.
        grid()->selectRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; } // whole rows only
    bool unselectRow(int row) override
    {
        if (row < 0 || row >= rowCount()) {
            return false;
        }
        // From column 0 to the last column, so every cell of the row is deselected.
        const QItemSelection whole(grid()->model()->index(row, 0),
                                   grid()->model()->index(row, columnCount() - 1));
        grid()->selectionModel()->select(whole, QItemSelectionModel::Deselect);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // Any model change leaves the stored row and column numbers meaningless.
    void modelChange(QAccessibleTableModelChangeEvent*) override { dropCells(); }

private:
    // Cells are made again when the rows change; a reader asks anew.
    void dropCells()
    {
        // Only ids Qt still knows are deleted; one already gone is skipped.
        for (const auto& [key, id] : m_cells) {
            if (QAccessible::accessibleInterface(id) != nullptr) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
        m_cells.clear();
    }

    // Position to registered id; mutable because cell() fills it from const methods.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

// A data cell's one header is the column header at row -1 of its column; headers and the corner
// have none.
QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const
{
    if (!isValid() || m_row < 0 || m_column < 0) {
        return {};
    }
    auto* table = static_cast<GridAccessible*>(parent());
    return {table->cell(-1, m_column)};
}

// Qt asks this factory for each object needing an interface; anything but a ButtonColumnGrid gets
// null, so Qt's other factories and defaults handle it.
QAccessibleInterface* gridFactory(const QString&, QObject* object)
{
    if (auto* grid = qobject_cast<ButtonColumnGrid*>(object)) {
        return new GridAccessible(grid);
    }
    return nullptr;
}

} // namespace

ButtonColumnGrid::ButtonColumnGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    // Tab leaves the table; the arrow keys walk its cells, Space presses a button cell.
    setTabKeyNavigation(false);
    // Installed before any interface is asked for, so the grid is represented by GridAccessible.
    installButtonColumnGridAccessibility();
}

// Only the button column has buttons, and only in rows in range; a negative column or an unset
// describeButton means none. The description itself comes from describeButton.
std::optional<GridButton> ButtonColumnGrid::buttonAt(int row, int column) const
{
    if (column != m_buttonColumn || m_buttonColumn < 0 || row < 0 || row >= rowCount() ||
        !describeButton) {
        return std::nullopt;
    }
    return describeButton(row);
}

void ButtonColumnGrid::keyPressEvent(QKeyEvent* event)
{
    // Space presses the focused button as a click would; elsewhere it keeps its meaning.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        current.isValid()) {
        const auto button = buttonAt(current.row(), current.column());
        if (button) {
            // Accepted even for a disabled button, so Space on a button cell never reaches the
            // table's own handling.
            event->accept();
            if (button->enabled && pressButton) {
                pressButton(current.row());
            }
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void installButtonColumnGridAccessibility()
{
    QAccessible::installFactory(gridFactory); // no-op when installed already
}
