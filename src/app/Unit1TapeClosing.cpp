// Closing with a tape that holds calculations not yet copied or saved: one question first.
#include "app/Unit1.h"
#include "tape/TapeWindow.h"

#include <QMessageBox>
#include <QPushButton>

bool TForm1::tapeLetsClose()
{
    // Only a tape the user has looked at this run is worth a question.
    if (m_tapeWindow == nullptr || !m_tape.holdsRowsNotHandedOn()) {
        return true;
    }
    if (m_askingAboutTape) {
        return false; // a second close request while the question is open: it answers both
    }
    m_askingAboutTape = true;
    const struct Asked {
        bool& flag;
        ~Asked() { flag = false; }
    } asked{m_askingAboutTape};
    QMessageBox box(QMessageBox::Question, QStringLiteral("Fiskalo beenden"),
                    QStringLiteral("Der Rechenstreifen enthält Berechnungen, die weder kopiert "
                                   "noch gespeichert wurden. Vor dem Beenden speichern?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("TapeClosingQuestion"));
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == no) {
        return true;
    }
    if (box.clickedButton() != yes) {
        return false;
    }
    m_tapeWindow->saveAs();
    // Cancelled or failed: the rows are still only here, and the program stays.
    return !m_tape.holdsRowsNotHandedOn();
}
