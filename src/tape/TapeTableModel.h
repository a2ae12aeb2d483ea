// The tape as a table for the tape window and for screen readers (named columns, one cell
// per amount).
#pragma once

#include "tape/CalculationTape.h"

#include <QAbstractTableModel>

class TapeTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Follows the tape's changes while it lives; the tape must outlive it.
    explicit TapeTableModel(CalculationTape& tape, QObject* parent = nullptr);
    ~TapeTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void tapeChanging(CalculationTape::Change change, bool done);

    CalculationTape& m_tape;
};
