// QMessageBox implementation of the message service.
#include "platform/QtMessageService.h"

#include "platform/QtConfirmationDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

// Maps the program's icon kinds onto QMessageBox icons; Error becomes Critical, while None and any
// value the switch does not name fall through to NoIcon.
QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Windows line ends would show as stray boxes in a Qt label.
QString displayTextOf(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Ctrl+C copies the box as Windows does, so a user can paste a message into a report.
void enableCopy(QMessageBox& box)
{
    // The shortcut is a child of the box, so Qt deletes it with the box; that is why the lambda
    // may capture the box by reference.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QString buttons;
        for (const QAbstractButton* button : box.buttons()) {
            // Button texts are joined with three blanks and all ampersands are removed, so a
            // button "&OK" is copied as "OK".
            buttons += (buttons.isEmpty() ? QString() : QStringLiteral("   ")) +
                       QString(button->text()).remove(QLatin1Char('&'));
        }
        // The copied text is the title, the message and the button row, each framed by a line of
        // dashes.
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + QLatin1Char('\n') + rule +
                                              box.text() + QLatin1Char('\n') + rule + buttons +
                                              QLatin1Char('\n') + rule);
    });
}

} // namespace

void QtMessageService::showMessage(const std::string& caption, const std::string& text,
                                   MessageIcon icon)
{
    // NoButton here, so the only button is the one added below; the parent is the active window,
    // which is null when no window of the application is active.
    QMessageBox box(toQtIcon(icon), QString::fromStdString(caption), displayTextOf(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Plain text keeps angle brackets in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    enableCopy(box);
    box.exec();
}

ConfirmAnswer QtMessageService::confirm(const std::string& caption, const std::string& text)
{
    // confirm and askYesNo differ only in the Buttons argument; the answer is read after the modal
    // exec has returned.
    ConfirmationDialog dialog(QString::fromStdString(caption), displayTextOf(text));
    dialog.exec();
    return dialog.answer();
}

ConfirmAnswer QtMessageService::askYesNo(const std::string& caption, const std::string& text)
{
    ConfirmationDialog dialog(QString::fromStdString(caption), displayTextOf(text), nullptr,
                              ConfirmationDialog::Buttons::YesNo);
    dialog.exec();
    return dialog.answer();
}
