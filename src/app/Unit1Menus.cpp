// The main menu: its items in the designed order and the commands of "Datei" and "Hilfe".
#include "app/Unit1.h"
#include "config/Unit_einstellungen.h"
#include "controls/ReachableMenus.h"
#include "help/HelpViewer.h"
#include "info/Unit_about.h"
#include "platform/QtEmbeddedResource.h"
#include "ui/DialogLaunch.h"
#include "ui/Guard.h"
#include "update/Orvexupdate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Every top menu gets tooltips, its status tip on the menu bar entry, and reachable disabled
// items; the caller keeps the returned menu in a member.
QMenu* addTopMenu(QMenuBar* bar, const char* name, const QString& caption, const QString& hint)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->setToolTipsVisible(true);
    menu->menuAction()->setStatusTip(hint);
    letDisabledItemsBeReached(menu);
    return menu;
}

// Items appear in the order of the calls, so the order in createMenu is the designed menu order.
QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption,
                     const QString& hint = {}, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        // A hint shows as a tooltip in the menu and in a status bar, where there is one.
        item->setStatusTip(hint);
        item->setToolTip(hint);
    } else {
        item->setToolTip(QString()); // no tooltip repeating the caption
    }
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        // WindowShortcut lets the key work anywhere in the main window, not only while the menu is
        // open.
        item->setShortcutContext(Qt::WindowShortcut);
    }
    return item;
}

} // namespace

// The members created here are what connectMenuHandlers connects, so this must have run before it.
void TForm1::createMenu()
{
    QMenuBar* bar = menuBar();
    // One hint serves both the "Datei" entry and its "Beenden" item.
    const QString quitHint = QStringLiteral("Beendet das Programm");
    Datei1 = addTopMenu(bar, "Datei1", QStringLiteral("&Datei"), quitHint);
    Einstellungen1 = addMenuItem(Datei1, "Einstellungen1", QStringLiteral("&Einstellungen"));
    Datei1->addSeparator();
    IndenSystemtrayminimieren1 = addMenuItem(Datei1, "IndenSystemtrayminimieren1",
                                             QStringLiteral("In den &Systemtray minimieren"));
    Datei1->addSeparator();
    Beenden1 = addMenuItem(Datei1, "Beenden1", QStringLiteral("&Beenden"), quitHint,
                           QKeySequence(Qt::ALT | Qt::Key_F4));

    Bearbeiten1 = addTopMenu(bar, "Bearbeiten1", QStringLiteral("&Bearbeiten"), QString());
    Ausschneiden1 = addMenuItem(Bearbeiten1, "Ausschneiden1", QStringLiteral("&Ausschneiden"), {},
                                QKeySequence(Qt::CTRL | Qt::Key_X));
    Kopieren1 = addMenuItem(Bearbeiten1, "Kopieren1", QStringLiteral("&Kopieren"), {},
                            QKeySequence(Qt::CTRL | Qt::Key_C));
    Einfgen1 = addMenuItem(Bearbeiten1, "Einfgen1", QStringLiteral("&Einfügen"), {},
                           QKeySequence(Qt::CTRL | Qt::Key_V));
    // These four shortcuts are the ones editActionFor matches in eventFilter, so the Edit menu's
    // enabled states decide over a field's own handling.
    Lschen1 = addMenuItem(Bearbeiten1, "Lschen1", QStringLiteral("&Löschen"), {},
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Bearbeiten1->addSeparator();
    Rechenstreifen1 =
        addMenuItem(Bearbeiten1, "Rechenstreifen1", QStringLiteral("&Rechenstreifen..."),
                    QStringLiteral("Zeigt alle Berechnungen dieser Sitzung"),
                    QKeySequence(Qt::CTRL | Qt::Key_R));
    // Both rate items go through replaceAsTyped on AdvEdit1, so the rate field treats the value as
    // typed input.
    MwSt19Regelsatz1 =
        addMenuItem(Bearbeiten1, "MwSt19Regelsatz1", QStringLiteral("MwSt &19 % (Regelsatz)"),
                    QStringLiteral("Setzt den Mehrwertsteuersatz auf 19 %"),
                    QKeySequence(Qt::CTRL | Qt::Key_9));
    MwSt7ermigt1 = addMenuItem(Bearbeiten1, "MwSt7ermigt1", QStringLiteral("MwSt &7 % (ermäßigt)"),
                               QStringLiteral("Setzt den Mehrwertsteuersatz auf 7 %"),
                               QKeySequence(Qt::CTRL | Qt::Key_7));

    // Hidden at creation; loadPlugIns hands this menu to QtPluginMenu.
    addin1 = addTopMenu(bar, "addin1", QStringLiteral("PlugIns"), QString());
    addin1->menuAction()->setVisible(false);

    // Shared by the "Hilfe" entry and the item that opens the main window's help.
    const QString helpHint = QStringLiteral("Öffnet die Online-Hilfe");
    Hilfe1 = addTopMenu(bar, "Hilfe1", QStringLiteral("&Hilfe"), helpHint);
    Inhalt1 = addMenuItem(Hilfe1, "Inhalt1", QStringLiteral("&Hilfe zum Hauptfenster"), helpHint);
    Hilfe1->addSeparator();
    UpdatePrfungundSupportInternet1 = addMenuItem(
        Hilfe1, "UpdatePrfungundSupportInternet1", QStringLiteral("&Update-Prüfung (via Internet)"),
        QStringLiteral("Prüft, ob diese Software-Version noch aktuell ist."));
    Hilfe1->addSeparator();
    berdasProgramm1 = addMenuItem(Hilfe1, "berdasProgramm1", QStringLiteral("Über d&as Programm"),
                                  QStringLiteral("Informationen über das Programm und den Autor"));
}

void TForm1::connectMenuHandlers()
{
    // Menu commands report failures with the window that owns the menu as sender.
    const auto command = [this](QAction* item, void (TForm1::*handler)(QObject*)) {
        // item and handler are captured by value because the wrapping lambda outlives this
        // function.
        QObject::connect(item, &QAction::triggered, this, [this, item, handler] {
            runGuarded(this, [&] { (this->*handler)(item); });
        });
    };
    command(Einstellungen1, &TForm1::Einstellungen1Click);
    command(IndenSystemtrayminimieren1, &TForm1::IndenSystemtrayminimieren1Click);
    command(Beenden1, &TForm1::Beenden1Click);
    command(Ausschneiden1, &TForm1::Ausschneiden1Click);
    command(Kopieren1, &TForm1::Kopieren1Click);
    command(Einfgen1, &TForm1::Einfgen1Click);
    command(Lschen1, &TForm1::Lschen1Click);
    command(Rechenstreifen1, &TForm1::Rechenstreifen1Click);
    command(MwSt19Regelsatz1, &TForm1::MwSt19Regelsatz1Click);
    command(MwSt7ermigt1, &TForm1::MwSt7ermigt1Click);
    command(Inhalt1, &TForm1::Inhalt1Click);
    command(UpdatePrfungundSupportInternet1, &TForm1::UpdatePrfungundSupportInternet1Click);
    command(berdasProgramm1, &TForm1::berdasProgramm1Click);
    // The Edit items' enabled states are worked out each time the menu opens; watchEditShortcuts
    // enables them all again when it hides.
    QObject::connect(Bearbeiten1, &QMenu::aboutToShow, this,
                     [this] { runGuarded(this, [this] { Bearbeiten1Click(Bearbeiten1); }); });

    // These tray and popup items are not made in createMenu, so they must exist before this call.
    command(Hauptfensteranzeigen1, &TForm1::Hauptfensteranzeigen1Click);
    // Each conversion item passes itself to copyConversion, which tells the items apart.
    for (QAction* item : m_conversionItems) {
        QObject::connect(item, &QAction::triggered, this,
                         [this, item] { runGuarded(this, [&] { copyConversion(item); }); });
    }
    command(Beenden2, &TForm1::Beenden2Click);
    QObject::connect(PopupMenu1, &QMenu::aboutToShow, this,
                     [this] { runGuarded(this, [this] { PopupMenu1Popup(PopupMenu1); }); });
}

void TForm1::Einstellungen1Click(QObject*)
{
    // The dialog edits a copy; a cancelled dialog leaves m_settings untouched.
    AppSettings edited = m_store.forDialog(m_settings);
    DialogLaunch::logged(
        *m_services.logs, "Einstellungen",
        [this, &edited] {
            return std::make_unique<TEinstellungen>(edited, *m_services.systemColours,
                                                    m_services.help, this);
        },
        [this, &edited](int result) {
            if (result == QDialog::Accepted) {
                m_store.noteSavedByDialog();
                // The copy replaces the settings before the three apply calls, since they read
                // m_settings.
                m_settings = edited;
                applyValidChars();
                applyHighlighting();
                applyStayOnTop();
            }
        });
}

void TForm1::Beenden1Click(QObject*)
{
    close();
}

void TForm1::Inhalt1Click(QObject*)
{
    // Without a help viewer the command does nothing.
    if (m_services.help) {
        m_services.help->showTopic(m_helpContext);
    }
}

void TForm1::UpdatePrfungundSupportInternet1Click(QObject*)
{
    OrvexUpdate1->manualUpdateSearch();
    // The flag is cleared before close() so that the pending close is carried out only once.
    if (m_closeAfterCheck) {
        // A close asked for while the check waited for the server goes on now.
        m_closeAfterCheck = false;
        close();
    }
}

void TForm1::berdasProgramm1Click(QObject*)
{
    DialogLaunch::logged(*m_services.logs, "About", [this]() -> std::unique_ptr<QDialog> {
        // The terms of use come from the service when it has a document, otherwise from the
        // embedded resource.
        const AboutServices services{
            *m_services.messages,
            *m_services.logs,
            *m_services.urls,
            *m_services.clipboard,
            *m_services.systemInfo,
            m_services.regional.decimalSeparator,
            m_services.help,
            m_services.termsDocument ? m_services.termsDocument : termsOfUseResource};
        return std::make_unique<TAbout>(services, m_versionText, this);
    });
}
