// The tape window: the run's calculations as a table, to copy into a spreadsheet or save as
// CSV, with the sums per rate below. Not modal; a window of its own beside the main window.
#pragma once

#include "tape/CalculationTape.h"

#include <QDialog>

#include <functional>
#include <string>

class Clipboard;
class MessageService;
class QLabel;
class QPushButton;
class QTableView;
class TapeTableModel;

struct TapeWindowServices {
    Clipboard* clipboard = nullptr;     // required
    MessageService* messages = nullptr; // required: failures to save
    // kelta.ini: the window keeps its place and size there; empty: nowhere.
    std::string configFile;
    // Asks a question with "Ja" and "Nein"; true for "Ja".
    std::function<bool(QWidget* parent, const QString& question)> askYesNo;
    // The file to save to, with overwriting already agreed; empty when the user cancelled.
    std::function<QString(QWidget* parent)> chooseSaveFile;
    // How the rows write amounts, for the sums.
    char decimalSeparator = ',';
    char groupSeparator = '.'; // '\0': none
    // The window the tape first opens beside, without covering it; it is no parent, so it
    // cannot keep the tape above itself.
    QWidget* beside = nullptr;
};

class TapeWindow final : public QDialog {
    Q_OBJECT

public:
    TapeWindow(CalculationTape& tape, TapeWindowServices services, QWidget* parent = nullptr);
    ~TapeWindow() override;

    // Shows the window (where it was last time), raises it and puts the focus in the table.
    void showTape();

    QTableView* table() const { return m_table; }
    // The sums per rate below the table.
    QLabel* sums() const { return m_sums; }
    // The selected rows, or every row when none is selected.
    std::vector<const TapeRow*> chosenRows() const;

    // The buttons' commands.
    void copyRows();
    void saveAs();
    void clearTape();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Each column as wide as its header and the widest amount need in the font in force.
    void fitColumns();
    void updateStatus();
    std::vector<std::size_t> chosenIndices() const;
    void restorePlace();
    void storePlace() const;

    CalculationTape& m_tape;
    TapeWindowServices m_services;
    TapeTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_sums = nullptr;
    bool m_placeRestored = false;
};

// Where a window of `size` (frame included) goes beside `main` on a screen with the
// `available` area: right of it, else left, below, above, wherever it fits whole; else the
// place on the screen where it covers least of `main`.
QPoint placeBeside(const QRect& main, const QSize& size, const QRect& available);

// The file-save dialog for CSV files: asks before replacing an existing file.
QString chooseCsvFile(QWidget* parent);
// The question box with "&Ja" and "&Nein"; "&Nein" is the default.
bool confirmWithYesNo(QWidget* parent, const QString& question);
