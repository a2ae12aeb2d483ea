// The confirmation dialog with "&Ja", "&Nein" and "&Ignorieren": our own small dialog, so the
// buttons keep this order under every desktop style and only "&Nein" answers No.
#pragma once

#include "platform/MessageService.h"

#include <QDialog>

class QPushButton;

class ConfirmationDialog final : public QDialog {
    Q_OBJECT

public:
    enum class Buttons { YesNoIgnore, YesNo };

    ConfirmationDialog(const QString& caption, const QString& text, QWidget* parent = nullptr,
                       Buttons buttons = Buttons::YesNoIgnore);

    // Closed until a button is pressed: Esc and the close box leave it so.
    ConfirmAnswer answer() const { return m_answer; }

    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    // Null for a question with "&Ja" and "&Nein" only.
    QPushButton* ignoreButton() const { return m_ignore; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addAnswerButton(const QString& text, const char* name, ConfirmAnswer answer);
    void copyToClipboard() const;

    QString m_text;
    ConfirmAnswer m_answer = ConfirmAnswer::Closed;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_ignore = nullptr;
    class QHBoxLayout* m_buttonRow = nullptr;
};
