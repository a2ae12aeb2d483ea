// The tape window: the run's calculations as a table, to copy into a spreadsheet or save as
// CSV. Not modal; it stays open beside the main window.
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
};

class TapeWindow final : public QDialog {
    Q_OBJECT

public:
    TapeWindow(CalculationTape& tape, TapeWindowServices services, QWidget* parent = nullptr);
    ~TapeWindow() override;

    // Shows the window (where it was last time), raises it and puts the focus in the table.
    void showTape();

    QTableView* table() const { return m_table; }
    // The selected rows, or every row when none is selected.
    std::vector<const TapeRow*> chosenRows() const;

    // The buttons' commands.
    void copyRows();
    void saveAs();
    void clearTape();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStatus();
    void restorePlace();
    void storePlace() const;

    CalculationTape& m_tape;
    TapeWindowServices m_services;
    TapeTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_status = nullptr;
    bool m_placeRestored = false;
};

// The file-save dialog for CSV files: asks before replacing an existing file.
QString chooseCsvFile(QWidget* parent);
// The question box with "&Ja" and "&Nein"; "&Nein" is the default.
bool confirmWithYesNo(QWidget* parent, const QString& question);
