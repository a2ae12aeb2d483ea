// What the main window tells a newcomer and a screen reader, and its keyboard access.
#include "app/Unit1.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "ui/Guard.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>

namespace {

void describeField(TAdvEdit* field, const QString& name, const QString& description)
{
    field->setAccessibleName(name);
    field->setAccessibleDescription(description);
}

void describeFieldButton(TAdvEditBtn* field, const QString& name, const QString& action)
{
    const QString tip = action + QStringLiteral(" (Strg+Eingabe)");
    field->button()->setToolTip(tip);
    field->button()->setAccessibleName(name);
    field->button()->setAccessibleDescription(tip);
}

} // namespace

void TForm1::describeControls()
{
    describeField(AdvEditBtn1, QStringLiteral("Netto-Betrag"),
                  QStringLiteral("Strg+Eingabe berechnet den Netto-Betrag aus dem Brutto-Betrag."));
    describeField(AdvEditBtn2, QStringLiteral("Brutto-Betrag"),
                  QStringLiteral("Strg+Eingabe berechnet den Brutto-Betrag aus dem Netto-Betrag."));
    describeField(AdvEdit1, QStringLiteral("Mehrwertsteuersatz in Prozent"), QString());
    describeField(AdvEditBtn3, QStringLiteral("Anteil (Mehrwertsteuer-Betrag)"),
                  QStringLiteral("Nur Ergebnis. Strg+Eingabe berechnet Anteil und Steuersatz aus "
                                 "Netto- und Brutto-Betrag."));
    describeField(AdvEdit2, QStringLiteral("Berechneter Mehrwertsteuersatz in Prozent"),
                  QStringLiteral("Nur Ergebnis."));
    describeFieldButton(AdvEditBtn1, QStringLiteral("Netto-Betrag berechnen"),
                        QStringLiteral("Netto-Betrag und Anteil aus dem Brutto-Betrag berechnen"));
    describeFieldButton(AdvEditBtn2, QStringLiteral("Brutto-Betrag berechnen"),
                        QStringLiteral("Brutto-Betrag und Anteil aus dem Netto-Betrag berechnen"));
    describeFieldButton(AdvEditBtn3, QStringLiteral("Anteil berechnen"),
                        QStringLiteral("Anteil und Mehrwertsteuersatz aus Netto- und Brutto-Betrag "
                                       "berechnen"));

    // F1 opens the window's help topic.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setObjectName(QStringLiteral("HelpShortcut"));
    QObject::connect(help, &QShortcut::activated, this,
                     [this] { runGuarded(this, [this] { Inhalt1Click(Inhalt1); }); });

    // F10 opens the first menu, as on every Linux desktop.
    auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    openMenu->setObjectName(QStringLiteral("OpenMenuShortcut"));
    QObject::connect(openMenu, &QShortcut::activated, this, [this] {
        // Opened as by a tap on Alt and then Down: the menu bar takes the keyboard, so Left
        // and Right go from menu to menu without the focus passing back through the field
        // (a screen reader would name the field between two menus).
        if (focusWidget() != nullptr && focusWidget() != menuBar()) {
            m_focusBeforeMenu = focusWidget(); // what the Edit menu works on
        }
        for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
            QKeyEvent altPressed(type, Qt::Key_Alt, Qt::AltModifier);
            QCoreApplication::sendEvent(this, &altPressed);
        }
        QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &altReleased);
        if (menuBar()->hasFocus() && menuBar()->activeAction() == Datei1->menuAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menuBar(), &down);
        } else {
            menuBar()->setActiveAction(Datei1->menuAction());
        }
        // As when opened with its access key: ready for the arrow keys.
        Datei1->setActiveAction(Einstellungen1);
    });
}
