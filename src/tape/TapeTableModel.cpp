/*
 * Shows a CalculationTape as a Qt table. The model registers itself as the tape's one observer and
 * turns each before-and-after pair of tape changes into Qt's matching begin and end calls for row
 * removal, insertion or reset, so attached views stay in step. Cell texts come from tapeFields,
 * and column titles from tapeColumnTitles.
 */
#include "tape/TapeTableModel.h"

#include "tape/TapeText.h"

namespace {

constexpr int TimeColumn = 0;
constexpr int ComputedColumn = 5;

} // namespace

TapeTableModel::TapeTableModel(CalculationTape& tape, QObject* parent)
    : QAbstractTableModel(parent), m_tape(tape)
{
    m_tape.setObserver(
        [this](CalculationTape::Change change, bool done) { tapeChanging(change, done); });
}

TapeTableModel::~TapeTableModel()
{
    // Clears the observer so the tape no longer calls into the model once it is destroyed.
    m_tape.setObserver({});
}

void TapeTableModel::tapeChanging(CalculationTape::Change change, bool done)
{
    using Change = CalculationTape::Change;
    // Read before the change is made. For an Append not yet done, it is the row the new entry will
    // get: with 3 rows, insertion is at row 3.
    const int size = static_cast<int>(m_tape.rows().size());
    switch (change) {
    case Change::DropFirst:
        // The tape drops only its oldest row, which is always row 0.
        done ? endRemoveRows() : beginRemoveRows({}, 0, 0);
        break;
    case Change::Append:
        done ? endInsertRows() : beginInsertRows({}, size, size);
        break;
    case Change::Clear:
        done ? endResetModel() : beginResetModel();
        break;
    }
}

int TapeTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tape.rows().size());
}

int TapeTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(tapeColumnTitles().size());
}

QVariant TapeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const TapeRow& row = m_tape.rows()[static_cast<std::size_t>(index.row())];
        return QString::fromStdString(tapeFields(row)[static_cast<std::size_t>(index.column())]);
    }
    if (role == Qt::TextAlignmentRole) {
        // The four amount columns, 1 to 4, are right-aligned; the time and "berechnet" columns are
        // left-aligned.
        const bool amount = index.column() != TimeColumn && index.column() != ComputedColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (amount ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant TapeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) {
            return {};
        }
        return QString::fromStdString(tapeColumnTitles()[static_cast<std::size_t>(section)]);
    }
    // Vertical headers number rows from 1, even though the tape window hides them.
    return QString::number(section + 1);
}
