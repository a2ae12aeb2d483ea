// The installed plug-ins dialog: filling, column widths, the About buttons and the hints.
#include "plugins/Unit_dll_liste.h"

#include "controls/DesignFont.h"
#include "plugins/ButtonColumnGrid.h"
#include "plugins/PluginHost.h"

#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>

#include <array>

namespace {

// This is the dialog's fixed size; Panel1, the grid and Button1 are placed inside it by fixed
// pixel positions.
constexpr int ClientWidth = 599;
constexpr int ClientHeight = 254;
// RowHeight sets the data rows and the header, and gridClientWidth uses it to test whether all
// rows fit.
constexpr int RowHeight = 20;
constexpr int GridLineWidth = 1;
// This is the About cell of a plug-in without an About dialog, and of a switched-off row once it
// has been switched on. pressAbout reads it through toInt as -1 and ignores it.
const QString InactiveAbout = QStringLiteral("-1");
// Column 5 of a switched-off plug-in's row: a button, but no place in the host's table.
const QString SwitchOnCell = QStringLiteral("+");

// Shares of the client width in tenths of a percent-of-ten, so the rounding is exact.
constexpr std::array<int, DLLListColumnCount> ColumnShares = {30, 5, 20, 15, 20, 10};

// The order follows the column indices. Column 1 gets a longer accessible name in fill.
const std::array<QString, DLLListColumnCount> Headers = {
    QStringLiteral("Identifikation"), QStringLiteral("V."),     QStringLiteral("Dateiname"),
    QStringLiteral("Erstellt für"),   QStringLiteral("Lizenz"), QStringLiteral("Info")};

// These are the colours of the About button's frame, face and text; an inactive button is white
// with silver text.
const QColor Black(0, 0, 0);
const QColor Gray(128, 128, 128);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);

// Rectangles as left, top, right, bottom with right and bottom excluded.
QRect edges(int left, int top, int right, int bottom)
{
    // For example, edges(2, 2, 10, 8) gives QRect(2, 2, 8, 6): x 2 to 9 and y 2 to 7.
    return QRect(left, top, right - left, bottom - top);
}

// Paints the About buttons over column 5; every other cell is drawn as usual.
class AboutButtonDelegate final : public QStyledItemDelegate {
public:
    // The state is held by reference and must outlive the grid; it lasts for the whole run.
    AboutButtonDelegate(const TDLLListState& state, QObject* parent)
        : QStyledItemDelegate(parent), m_state(state)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (index.column() != AboutColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Every text other than "-1" counts as active, the "+" of a switched-off row included.
        const bool active = index.data().toString() != InactiveAbout;
        // PressedRow counts the header as row 0, so the model's row is shifted by one.
        const bool pressed = m_state.PressedRow == index.row() + 1;
        painter->save();
        // The fills are painted in order, and each later one covers part of the earlier ones.
        for (const ColourFill& fill : aboutButtonColourFills(option.rect, active, pressed)) {
            painter->fillRect(fill.rect, fill.colour);
        }
        painter->setFont(option.font);
        painter->setPen(active ? Black : Silver);
        // The caption is indented by the font's point size, taken as pixels.
        const int points = QFontInfo(option.font).pointSize();
        painter->drawText(QRect(option.rect.left() + points, option.rect.top() + 2,
                                option.rect.width(), option.rect.height()),
                          Qt::AlignLeft | Qt::AlignTop, QStringLiteral("About"));
        // Restoring the painter keeps this cell's pen and font from reaching the cells drawn after
        // it.
        painter->restore();
    }

private:
    const TDLLListState& m_state;
};

} // namespace

std::string fileNameThenFolder(const std::string& path)
{
    // Only '/' separates folders. "/usr/lib/a.so" becomes "a.so (/usr/lib/)", and a path without a
    // slash comes back unchanged.
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return path;
    }
    return path.substr(slash + 1) + " (" + path.substr(0, slash + 1) + ")";
}

int dllListColumnWidth(int column, int clientWidth, int lineWidth)
{
    // For example, column 0 with client width 597 and line width 1 gives 597 * 30 / 100 = 179,
    // less 1 = 178. at() throws for a column outside 0 to 5.
    return clientWidth * ColumnShares.at(static_cast<std::size_t>(column)) / 100 - lineWidth;
}

QString dllListHint(GridCell cell, const QString& cellText)
{
    // Outside every cell, the hint is the grid's general hint, the same text the constructor sets
    // as its tooltip.
    if (cell.column < 0 || cell.row < 0) {
        return QStringLiteral("PlugIns");
    }
    // The header row is excluded, so only a switched-off row's "+" cell gets the switch-on hint.
    if (cell.column == AboutColumn && cell.row > 0 && cellText == SwitchOnCell) {
        return QStringLiteral("Das PlugIn ab dem nächsten Start wieder laden");
    }
    // The header cell of column 5 also lands here: its text "Info" is not "-1", so it gets the
    // plain About hint.
    if (cell.column == AboutColumn) {
        return cellText == InactiveAbout
                   ? QStringLiteral("About-Dialog des PlugIns (nicht vorhanden)")
                   : QStringLiteral("About-Dialog des PlugIns");
    }
    if (cellText == QLatin1String(NoInformation.data(), NoInformation.size())) {
        return QStringLiteral("Das PlugIn stellt keine Informationen für dieses Feld bereit.");
    }
    // A plug-in's text is shown as written: text that looks like markup would otherwise be
    // taken as rich text, restyle the tip or make it load what it names.
    return Qt::mightBeRichText(cellText) ? Qt::convertFromPlainText(cellText, Qt::WhiteSpaceNormal)
                                         : cellText;
}

std::vector<ColourFill> aboutButtonColourFills(const QRect& cell, bool active, bool pressed)
{
    // r and b are the exclusive right and bottom edges, which edges expects.
    const int l = cell.left();
    const int t = cell.top();
    const int r = cell.left() + cell.width();
    const int b = cell.top() + cell.height();
    if (!active) {
        return {{edges(l, t, r, b), White}};
    }
    // Traced for a 50 by 20 cell: black shows on the outer line, white on x 1 and y 1, and gray on
    // x 47 to 48 and y 17 to 18 around the silver face. Pressing swaps white and gray.
    return {{edges(l, t, r, b), Black},
            {edges(l + 1, t + 1, r - 2, b - 2), pressed ? Gray : White},
            {edges(l + 2, t + 2, r - 1, b - 1), pressed ? White : Gray},
            {edges(l + 2, t + 2, r - 3, b - 3), Silver}};
}

// The host and the state are kept as references and must outlive the dialog.
TDLLList::TDLLList(PluginHost& host, TDLLListState& state, QWidget* parent)
    : QDialog(parent), m_host(host), m_state(state)
{
    setObjectName(QStringLiteral("DLLList"));
    setWindowTitle(QStringLiteral("Installierte PlugIns"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designFont());
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, 0, 599, 217);

    Label1 = new QLabel(QStringLiteral("&Die folgenden PlugIns sind installiert:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->adjustSize();

    // The grid starts with one row. Its button callbacks get the grid's own 0-based row and turn
    // it into the dialog's count, where the header is row 0.
    auto* grid = new ButtonColumnGrid(1, DLLListColumnCount, Panel1);
    grid->setButtonColumn(AboutColumn);
    grid->describeButton = [this](int row) {
        return aboutButton(row + 1);
    };
    grid->pressButton = [this](int row) {
        pressAbout(row + 1);
    };
    StringGrid1 = grid;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The top is 32, so the grid reaches y 216, the panel's last line at height 217.
    StringGrid1->setGeometry(1, 217 - 1 - 184, 597, 184); // on the panel's bottom edge
    StringGrid1->setToolTip(QStringLiteral("PlugIns"));
    // F1 works anywhere in the dialog; with no help callback set, it does nothing.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        if (m_showHelp) {
            m_showHelp();
        }
    });
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(RowHeight);
    // A minimum of 1 keeps the computed row heights and column widths from being raised to a style
    // minimum.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->horizontalHeader()->setFixedHeight(RowHeight);
    // The header is only a caption: clicks on it neither sort nor select.
    StringGrid1->horizontalHeader()->setSectionsClickable(false);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The cells are read-only. Clicks only select whole rows or press the About button.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The delegate is parented to the grid, so it goes when the grid does.
    StringGrid1->setItemDelegate(new AboutButtonDelegate(m_state, StringGrid1));
    // Both the cells and the header report to eventFilter. Mouse tracking delivers moves without a
    // button held, which the hints need.
    for (QWidget* surface :
         {StringGrid1->viewport(), StringGrid1->horizontalHeader()->viewport()}) {
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }
    // This lets Alt+D on the label's mnemonic move the focus to the grid.
    Label1->setBuddy(StringGrid1);

    Button1 = new QPushButton(QStringLiteral("&Schließen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(235, 224, 129, 25);
    Button1->setDefault(true); // Escape closes every QDialog, so it is the cancel button too
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TDLLList::fill()
{
    for (int column = 0; column < DLLListColumnCount; ++column) {
        StringGrid1->setHorizontalHeaderItem(
            column, new QTableWidgetItem(Headers.at(static_cast<std::size_t>(column))));
    }
    // Read out in full; the header shows the short form.
    StringGrid1->horizontalHeaderItem(1)->setData(Qt::AccessibleTextRole,
                                                  QStringLiteral("Version"));
    const std::size_t count = m_host.PlugInCount();
    const std::vector<std::string>& switchedOff = m_host.switchedOffPlugIns();
    const std::size_t rows = count + switchedOff.size();
    // An empty list still keeps one blank row in the grid.
    StringGrid1->setRowCount(rows > 0 ? static_cast<int>(rows) : 1);
    const auto put = [this](std::size_t row, int column, const std::string& text) {
        StringGrid1->setItem(static_cast<int>(row), column,
                             new QTableWidgetItem(QString::fromStdString(text)));
    };
    for (std::size_t index = 0; index < count; ++index) {
        const PluginDescription description = m_host.describePlugIn(index);
        put(index, 0, description.identName);
        put(index, 1, description.identVersion);
        // The no-information text is shown as it is instead of being split into a file and folder.
        put(index, 2,
            description.filePath == NoInformation ? description.filePath
                                                  : fileNameThenFolder(description.filePath));
        put(index, 3, description.designedFor);
        put(index, 4, description.licence);
        // The About cell holds the plug-in's place as decimal text, which pressAbout reads back to
        // call showAbout.
        put(index, AboutColumn, description.hasAbout ? std::to_string(index) : "-1");
    }
    // After the loaded ones: what the user switched off after a crash, to switch on again.
    for (std::size_t offIndex = 0; offIndex < switchedOff.size(); ++offIndex) {
        // Switched-off rows follow the loaded ones; pressAbout undoes this offset to find the
        // path.
        const std::size_t row = count + offIndex;
        put(row, 0, std::string(SwitchedOffIdent));
        put(row, 2, fileNameThenFolder(switchedOff[offIndex]));
        // These cells get empty items, so cellText finds an item there.
        for (const int column : {1, 3, 4}) {
            put(row, column, "");
        }
        put(row, AboutColumn, SwitchOnCell.toStdString());
    }
    // This has to come after the rows are set, since the row count decides whether a scroll bar
    // takes width.
    setColumnWidths();
}

int TDLLList::gridClientWidth() const
{
    // Read before the dialog is shown, so the viewport is not laid out yet: the grid less
    // its frame, less a vertical scroll bar when the rows do not fit.
    const QSize available = StringGrid1->maximumViewportSize();
    int width = available.width();
    const int rowsHeight = StringGrid1->rowCount() * RowHeight;
    // For example, 10 rows take 200 pixels; if the viewport less the header is shorter, the scroll
    // bar's width is subtracted.
    if (rowsHeight > available.height() - StringGrid1->horizontalHeader()->height()) {
        width -= StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                   StringGrid1->verticalScrollBar());
    }
    return width;
}

void TDLLList::setColumnWidths()
{
    for (int column = 0; column < DLLListColumnCount; ++column) {
        // gridClientWidth is asked again for each column and gives the same width each time.
        StringGrid1->setColumnWidth(column,
                                    dllListColumnWidth(column, gridClientWidth(), GridLineWidth));
    }
}

int TDLLList::rowCount() const
{
    // The header row is counted as row 0, on top of the grid's data rows.
    return StringGrid1->rowCount() + 1;
}

QString TDLLList::cellText(GridCell cell) const
{
    if (cell.column < 0 || cell.column >= DLLListColumnCount || cell.row < 0) {
        return {};
    }
    // Row 0 is the header's item, and every other row is shifted down by one.
    const QTableWidgetItem* item = cell.row == 0 ? StringGrid1->horizontalHeaderItem(cell.column)
                                                 : StringGrid1->item(cell.row - 1, cell.column);
    return item != nullptr ? item->text() : QString();
}

GridCell TDLLList::cellAt(QPoint gridPosition) const
{
    const QHeaderView* header = StringGrid1->horizontalHeader();
    // Before the dialog is shown, isVisible is false, so the header is still hit-tested then.
    if (header->isVisible() || !StringGrid1->isVisible()) {
        const QRect headerArea = header->geometry();
        if (headerArea.contains(gridPosition)) {
            const int column = header->logicalIndexAt(gridPosition.x() - headerArea.left());
            // A point past the last section gives column -1 and therefore no cell.
            return column < 0 ? GridCell{} : GridCell{column, 0};
        }
    }
    const QRect cells = StringGrid1->viewport()->geometry();
    if (!cells.contains(gridPosition)) {
        return {};
    }
    const QPoint inside = gridPosition - cells.topLeft();
    const int column = StringGrid1->columnAt(inside.x());
    const int row = StringGrid1->rowAt(inside.y());
    if (column < 0 || row < 0) {
        return {};
    }
    // The header row takes place 0, so grid rows are shifted by one.
    return {column, row + 1};
}

QRect TDLLList::cellRect(GridCell cell) const
{
    if (cell.row == 0) {
        const QHeaderView* header = StringGrid1->horizontalHeader();
        // sectionViewportPosition takes horizontal scrolling into account.
        return QRect(header->geometry().left() + header->sectionViewportPosition(cell.column),
                     header->geometry().top(), header->sectionSize(cell.column), header->height());
    }
    const QRect inside =
        StringGrid1->visualRect(StringGrid1->model()->index(cell.row - 1, cell.column));
    // visualRect is in viewport coordinates; the viewport's offset turns it into grid coordinates.
    return inside.translated(StringGrid1->viewport()->geometry().topLeft());
}

void TDLLList::repaintGrid()
{
    // Only the cells are repainted, which is where the pressed About button shows.
    StringGrid1->viewport()->update();
}

void TDLLList::StringGrid1MouseDown(QPoint gridPosition)
{
    const GridCell cell = cellAt(gridPosition);
    // Only the About cells of data rows can be held down; the header cell cannot.
    if (cell.column == AboutColumn && cell.row >= 1) {
        m_state.PressedRow = cell.row;
        repaintGrid();
    }
}

void TDLLList::StringGrid1MouseMove(QPoint gridPosition)
{
    const GridCell cell = cellAt(gridPosition);
    // The last cell is kept in the state, so it carries over from one opening to the next.
    const bool moved = cell != GridCell{m_state.HintColumn, m_state.HintRow};
    if (moved) {
        // Hiding the tip when the pointer moves to another cell keeps the old cell's text from
        // staying up.
        QToolTip::hideText();
    }
    StringGrid1->setToolTip(dllListHint(cell, cellText(cell)));
    if (moved) {
        // The new text comes up after the usual delay when the pointer rests.
        m_state.HintColumn = cell.column;
        m_state.HintRow = cell.row;
    }
}

void TDLLList::StringGrid1MouseUp(QPoint gridPosition)
{
    // A release counts only in the About cell of the row that was pressed. Otherwise the press is
    // dropped, and a PressedRow of -1 drops it as well.
    int row = m_state.PressedRow;
    const GridCell cell = cellAt(gridPosition);
    if (cell.column != AboutColumn || cell.row != m_state.PressedRow) {
        row = -1;
    }
    // PressedRow is cleared before the repaint so the button is drawn raised again before any
    // dialog opens.
    m_state.PressedRow = -1;
    repaintGrid();
    if (row == -1) {
        return;
    }
    pressAbout(row);
}

std::optional<GridButton> TDLLList::aboutButton(int row) const
{
    // Valid rows run from 1 to rowCount() - 1; the header and rows past the end have no button.
    if (row < 1 || row >= rowCount()) {
        return std::nullopt;
    }
    const QString text = cellText({AboutColumn, row});
    const QString name = cellText({0, row});
    // A switch-on button is named by its hint and the file cell, for example "...: a.so
    // (/usr/lib/)".
    if (text == SwitchOnCell) {
        return GridButton{dllListHint({AboutColumn, row}, text) + QStringLiteral(": ") +
                              cellText({2, row}),
                          true};
    }
    // A button with no About dialog is still named, but reported as not usable.
    if (text == InactiveAbout) {
        return GridButton{QStringLiteral("About-Dialog des PlugIns ") + name +
                              QStringLiteral(" (nicht vorhanden)"),
                          false};
    }
    return GridButton{QStringLiteral("About-Dialog des PlugIns ") + name, true};
}

void TDLLList::pressAbout(int row)
{
    if (cellText({AboutColumn, row}) == SwitchOnCell) {
        // For example, dialog row 5 with 3 loaded plug-ins gives grid row 4, so offIndex is 1. The
        // bounds check below guards the index.
        const std::size_t offIndex = static_cast<std::size_t>(row - 1) - m_host.PlugInCount();
        const std::vector<std::string>& switchedOff = m_host.switchedOffPlugIns();
        if (m_switchOn && offIndex < switchedOff.size() && m_switchOn(switchedOff[offIndex])) {
            StringGrid1->item(row - 1, 0)
                ->setText(QString::fromUtf8(SwitchedOnIdent.data(),
                                            static_cast<int>(SwitchedOnIdent.size())));
            // After switching on, the cell becomes "-1": the button turns inactive, and a second
            // press falls through to the toInt check and is ignored.
            StringGrid1->item(row - 1, AboutColumn)->setText(InactiveAbout);
        }
        return;
    }
    bool isNumber = false;
    // Text that is not a number and the "-1" of a plug-in without an About dialog both end here
    // without calling the host.
    const int place = cellText({AboutColumn, row}).toInt(&isNumber);
    if (!isNumber || place < 0) {
        return;
    }
    m_host.showAbout(static_cast<std::size_t>(place));
}

void TDLLList::Button1Click()
{
    close();
}

bool TDLLList::eventFilter(QObject* watched, QEvent* event)
{
    // The watched objects are the cells' viewport and the header's viewport that the constructor
    // registered.
    auto* surface = qobject_cast<QWidget*>(watched);
    if (surface == nullptr) {
        return QDialog::eventFilter(watched, event);
    }
    // The handlers take StringGrid1's coordinates, so positions on either viewport are mapped onto
    // it.
    const auto gridPosition = [&](QPoint position) {
        return surface->mapTo(StringGrid1, position);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        StringGrid1MouseDown(gridPosition(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::MouseMove:
        StringGrid1MouseMove(gridPosition(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::MouseButtonRelease:
        StringGrid1MouseUp(gridPosition(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::ToolTip: {
        // One hint for the whole grid, set by the last mouse move.
        auto* help = static_cast<QHelpEvent*>(event);
        // The move handler runs again at the help position so the tooltip matches the cell under
        // the pointer.
        StringGrid1MouseMove(gridPosition(help->pos()));
        QToolTip::showText(help->globalPos(), StringGrid1->toolTip(), surface);
        // Returning true keeps the default tooltip from showing a second one.
        return true;
    }
    default:
        break;
    }
    // Mouse events are only observed here, so the table still gets them for selection.
    return QDialog::eventFilter(watched, event);
}
