// Return on a focused button presses that button, in every window of the program; where a
// window has a default button, Return presses it only while no other button has the focus.
#include "FormFixture.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "config/Unit_einstellungen.h"
#include "controls/TAdvEditBtn.h"
#include "help/HelpViewer.h"
#include "help/HelpWindow.h"
#include "info/Unit15.h"
#include "platform/QtConfirmationDialog.h"
#include "platform/QtEmbeddedResource.h"
#include "platform/QtMessageService.h"
#include "plugins/Unit_dll_liste.h"
#include "support/ModalWatchdog.h"
#include "tape/TapeWindow.h"
#include "update/Orvexupdate.h"
#include "update/Orvexupdateform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

// Records every context passed to showTopic, in order of the calls; settings() turns each into ",
// Hilfe N" in its outcome, and init() empties the list because the member outlives each data row.
class RecordingHelp final : public HelpViewer {
public:
    void showTopic(int context) override { topics.push_back(context); }
    std::vector<int> topics;
};

// Wraps CURRENT, whose lines the caller separates with "\r\n", between the markers and HTML shell
// that the fake fetcher then returns as the update file's body.
QByteArray updateFile(const QByteArray& current)
{
    return "<html><body><pre>\r\n<webupdatefile>\r\n[current]\r\n" + current +
           "</webupdatefile>\r\n</pre></body></html>\r\n";
}

// A child of WINDOW by object name, else a button by its caption without the access key.
QWidget* control(QWidget& window, const QString& name)
{
    // An object name wins over a caption, so a row may name a control that has no text at all,
    // such as "CheckBox3" or "TapeTable".
    if (auto* named = window.findChild<QWidget*>(name)) {
        return named;
    }
    // Only visible buttons count, and '&' is removed from a copy of the caption, so "&Speichern"
    // matches "Speichern"; the first match in findChildren order is taken.
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && QString(button->text()).remove(QLatin1Char('&')) == name) {
            return button;
        }
    }
    return nullptr;
}

// Gives CONTROL the keyboard and presses Return there; false when the focus did not get there.
[[nodiscard]] bool returnOn(QWidget* target)
{
    if (target == nullptr) {
        return false;
    }
    // The window must be active before setFocus, or the focus would only be remembered and the key
    // would not land in the expected widget.
    target->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(target->window())) {
        return false;
    }
    target->setFocus(Qt::TabFocusReason);
    // setFocus can leave the focus elsewhere; the key is then not sent, so no row can pass by
    // Return landing on some other control.
    if (QApplication::focusWidget() != target) {
        return false;
    }
    QTest::keyClick(target, Qt::Key_Return);
    return true;
}

// Answers the modal windows that come while it lives: in the first, Return on the control
// named PRESS; every later one is closed. Their titles are kept in the order they came.
class ModalWalk {
public:
    // The timer fires every 10 ms for as long as the walk lives, so modal windows opened by code
    // that blocks in its own event loop are still noticed.
    explicit ModalWalk(QString press) : m_press(std::move(press))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    // look() sets modalWatch::answered to each new modal; it is reset here when the walk ends.
    ~ModalWalk() { modalWatch::answered = nullptr; }

    QStringList seen;
    // Starts true so that a walk that never presses anything, because no modal came or PRESS is
    // empty, does not fail the focus check.
    bool reached = true; // false when PRESS could not be given the focus

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal already handled is skipped until another takes its place; m_last is a QPointer
        // and becomes null once that window is destroyed.
        if (modal == nullptr || modal == m_last) {
            return;
        }
        m_last = modal;
        modalWatch::answered = modal;
        seen << modal->windowTitle();
        // The deferred answer runs later, by which time the window may already be gone; the
        // QPointer lets it see that.
        const QPointer<QWidget> window = modal;
        // Out of this slot: a window the key opens must find the timer free.
        QTimer::singleShot(0, &m_timer, [this, window, first = seen.size() == 1] {
            // Checked again because the window can close on its own between scheduling and
            // running.
            if (window == nullptr) {
                return;
            }
            // With an empty PRESS, as tape() passes, the first modal is closed like the others, so
            // only the titles are collected.
            if (first && !m_press.isEmpty()) {
                reached = returnOn(control(*window, m_press));
                // A window whose control could not take the focus is closed so that its modal loop
                // ends and the test does not hang.
                if (!reached && window) {
                    modalWatch::closeWindow(*window);
                }
            } else {
                modalWatch::closeWindow(*window);
            }
        });
    }

    QString m_press;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// The leading word of most outcomes, read after Return has had its effect.
QString openOrClosed(const QWidget& window)
{
    return window.isVisible() ? QStringLiteral("offen") : QStringLiteral("geschlossen");
}

} // namespace

// Each data row names a window, a page, a button and the outcome text; a helper builds that
// window, presses Return, and returns a comma-separated text that the row's expected value must
// match exactly.
class ReturnKeyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;
    RecordingHelp help;
    // Set by press() or copied from a ModalWalk in box(), and checked before the outcome.
    bool reached = false;

    // && short-circuits, so an inactive window skips returnOn and leaves reached false;
    // processEvents lets queued effects such as a close happen before visibility is read.
    QString press(QWidget& window, const QString& name)
    {
        window.show();
        reached = QTest::qWaitForWindowActive(&window) && returnOn(control(window, name));
        QCoreApplication::processEvents();
        return openOrClosed(window);
    }

    // Foreground is cleared first, so ", gespeichert" appears only if the dialog wrote the
    // settings back; the CheckBox3 row expects this because Return on a check box reaches the
    // default button.
    QString settings(const QString& button)
    {
        fixture->settings.Foreground = false;
        TEinstellungen dialog(fixture->settings, fixture->systemColours, &help, nullptr);
        dialog.CheckBox3->setChecked(true); // a change that only Speichern keeps
        QString outcome = press(dialog, button);
        if (fixture->settings.Foreground) {
            outcome += QStringLiteral(", gespeichert");
        }
        for (const int topic : help.topics) {
            outcome += QStringLiteral(", Hilfe %1").arg(topic);
        }
        return outcome;
    }

    QString terms(const QString& button)
    {
        TNutzung viewer(fixture->messages, termsOfUseResource());
        return press(viewer, button);
    }

    QString plugins(const QString& button)
    {
        // The main form is started because the plug-in list is built from its PlugIns().
        TForm1& form = fixture->start();
        TDLLListState state;
        TDLLList list(form.PlugIns(), state, &form);
        list.fill();
        return press(list, button);
    }

    // The wizard on its page for ANSWER (none: the first page) with Return on BUTTON.
    QString wizard(const QString& page, const QString& button)
    {
        FakeHttpFetcher http;
        UpdateServices services{fixture->messages, fixture->urls, *fixture->clipboard, http,
                                std::make_shared<FixedClock>(2010, 12, 24, 10, 0, 0)};
        TOrvexUpdate update(nullptr, services);
        update.Address = "http://127.0.0.1:9/update.txt";
        update.ProgrammDate = "08.08.2010";
        update.mainVersion = "2";
        update.subVersion = "1";
        update.betaVersion = "0";
        update.alphaVersion = "0";
        update.WizardWaitSteps = 0;
        TOrvexUpdateForm form(nullptr, &update, services);
        // For any page but the first, the fake response is set and Button2 is clicked to run a
        // check; requests and messages are then cleared so only what Return does is counted.
        // "fehlgeschlagen" sets no response, so the fetcher keeps its own default.
        if (page != QLatin1String("Einleitung")) {
            if (page == QLatin1String("neue Version")) {
                http.response = {HttpResponse::Outcome::Body, 200,
                                 updateFile("2\r\n2\r\n0\r\n0\r\n01.02.2011\r\n"
                                            "https://fiskalo.example.org/download/f.tar.gz\r\n"
                                            "\r\nhttps://fiskalo.example.org/download/\r\n")
                                     .toStdString()};
            } else if (page == QLatin1String("aktuell")) {
                http.response = {
                    HttpResponse::Outcome::Body, 200,
                    updateFile("2\r\n1\r\n0\r\n0\r\n08.08.2010\r\n\r\n\r\n\r\n").toStdString()};
            }
            form.Button2->click();
            http.requests.clear();
            fixture->messages.messages.clear();
        }
        QString outcome = press(form, button);
        // The page's object name is added only while the wizard is open, e.g. "offen, TabSheet5,
        // Prüfung" after Weiter on the first page.
        if (form.isVisible()) {
            outcome += QLatin1String(", ") + form.PageControl1->currentWidget()->objectName();
        }
        // Any request left after the clearing was started by Return.
        if (!http.requests.empty()) {
            outcome += QStringLiteral(", Prüfung");
        }
        for (const std::string& address : fixture->urls.opened) {
            outcome += QStringLiteral(", Browser ") + QString::fromStdString(address);
        }
        return outcome;
    }

    // The help after a link, so that "Zurück" leads somewhere.
    QString helpWindow(const QString& button)
    {
        // Opening topic 40 and then following a link gives the history one step back, so
        // BackButton yields "offen, /hauptfenster.html".
        HelpWindow window([] { return std::string(FISKALO_HELP_FILE); });
        window.showTopic(40);
        if (!QTest::qWaitForWindowActive(&window)) {
            // A text no row expects, so the comparison fails with a readable reason.
            return QStringLiteral("nicht aktiv");
        }
        window.Browser->setSource(QUrl(QStringLiteral("chm:/tastatur.html")));
        QString outcome = press(window, button);
        return outcome + QLatin1String(", ") + QString::fromStdString(window.currentPage());
    }

    // Enters two values, clicks the edit's button and triggers the Rechenstreifen1 action; tape()
    // then insists on exactly one row before it tests anything.
    TForm1& formWithATapeRow()
    {
        TForm1& form = fixture->start();
        form.show();
        form.AdvEditBtn1->setText(QStringLiteral("100"));
        form.AdvEdit1->setText(QStringLiteral("19"));
        QTest::mouseClick(form.AdvEditBtn1->button(), Qt::LeftButton);
        form.Rechenstreifen1->trigger();
        return form;
    }

    QString tape(const QString& button)
    {
        TForm1& form = formWithATapeRow();
        TapeWindow* tape = form.tapeWindow();
        if (tape == nullptr || form.tape().rows().size() != 1) {
            return QStringLiteral("kein Rechenstreifen mit einer Zeile");
        }
        // A marker: any other clipboard text afterwards means Kopieren copied something.
        QApplication::clipboard()->setText(QStringLiteral("-"));
        // Closes each dialog the button opens and keeps its title, e.g. "offen, Rechenstreifen
        // speichern unter" for "Speichern unter...".
        ModalWalk modals({});
        QString outcome = press(*tape, button);
        for (const QString& title : modals.seen) {
            outcome += QLatin1String(", ") + title;
        }
        if (QApplication::clipboard()->text() != QLatin1String("-")) {
            outcome += QStringLiteral(", kopiert");
        }
        return outcome;
    }

    // The program's own message boxes, each with Return on BUTTON.
    QString box(const QString& which, const QString& button)
    {
        // The first modal is the question itself and gets Return on BUTTON; only the titles of
        // later modals are appended, and with no modal at all the result is "keine Frage".
        ModalWalk modals(button);
        QString outcome;
        if (which == QLatin1String("Meldung")) {
            // The outcome stays empty, so this row expects "".
            QtMessageService().showMessage("Fehler", "Der Wert ist nicht korrekt.",
                                           MessageIcon::Error);
        } else if (which == QLatin1String("Ja/Nein/Ignorieren")) {
            const ConfirmAnswer answer = QtMessageService().confirm("Bestätigen", "Weiter?");
            outcome = answer == ConfirmAnswer::Yes      ? QStringLiteral("Ja")
                      : answer == ConfirmAnswer::No     ? QStringLiteral("Nein")
                      : answer == ConfirmAnswer::Ignore ? QStringLiteral("Ignorieren")
                                                        : QStringLiteral("geschlossen");
        } else if (which == QLatin1String("Rechenstreifen leeren")) {
            TForm1& form = formWithATapeRow();
            // Deferred to the event loop because the click opens a modal that blocks until
            // answered; qWaitFor keeps events flowing meanwhile.
            QTimer::singleShot(0, [&form] {
                QTest::mouseClick(
                    form.tapeWindow()->findChild<QAbstractButton*>(QStringLiteral("ClearButton")),
                    Qt::LeftButton);
            });
            // Not a QTRY: this function answers with a text, and no question is one.
            if (!QTest::qWaitFor([&] { return !modals.seen.isEmpty(); }) ||
                !QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; })) {
                return QStringLiteral("keine Antwort");
            }
            outcome =
                form.tape().rows().empty() ? QStringLiteral("geleert") : QStringLiteral("behalten");
        } else if (which == QLatin1String("Fiskalo beenden")) {
            TForm1& form = formWithATapeRow();
            // Closing a form that still has a tape row asks first; if the form stays visible, the
            // answer kept it running.
            form.close();
            outcome = form.isVisible() ? QStringLiteral("läuft") : QStringLiteral("beendet");
        }
        reached = modals.reached;
        for (const QString& title : modals.seen.mid(1)) {
            outcome += QLatin1String(", ") + title;
        }
        return modals.seen.isEmpty() ? QStringLiteral("keine Frage") : outcome;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        TApplication::instance()->setMessageService(&fixture->messages);
        help.topics.clear();
        reached = false;
    }

    // The message service is unset before the fixture goes, since it points at the fixture's
    // messages.
    void cleanup()
    {
        TApplication::instance()->setMessageService(nullptr);
        fixture.reset();
    }

    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button"); // an object name or a caption
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char* window, const char* page, const char* button,
                            const char* outcome) {
            // Row names take the form "window page: button", so an empty page leaves a double
            // space.
            QTest::addRow("%s %s: %s", window, page, button)
                << QString::fromUtf8(window) << QString::fromUtf8(page) << QString::fromUtf8(button)
                << QString::fromUtf8(outcome);
        };
        row("Einstellungen", "", "Speichern", "geschlossen, gespeichert");
        row("Einstellungen", "", "Abbrechen", "geschlossen");
        row("Einstellungen", "", "Hilfe", "offen, Hilfe 60");
        row("Einstellungen", "", "CheckBox3", "geschlossen, gespeichert"); // the default
        row("Nutzungsbedingungen", "", "Schließen", "geschlossen");
        row("Nutzungsbedingungen", "", "RichEdit1", "geschlossen"); // the default
        row("Installierte PlugIns", "", "Schließen", "geschlossen");
        row("Update-Prüfung", "Einleitung", "Abbruch", "geschlossen");
        row("Update-Prüfung", "Einleitung", "Weiter", "offen, TabSheet5, Prüfung");
        row("Update-Prüfung", "aktuell", "Schließen", "geschlossen");
        row("Update-Prüfung", "fehlgeschlagen", "Schließen", "geschlossen");
        row("Update-Prüfung", "neue Version", "Schließen", "geschlossen");
        row("Update-Prüfung", "neue Version", "Download starten",
            "offen, TabSheet4, Browser https://fiskalo.example.org/download/f.tar.gz");
        row("Hilfe", "", "BackButton", "offen, /hauptfenster.html");
        row("Rechenstreifen", "", "Kopieren", "offen, kopiert");
        row("Rechenstreifen", "", "Speichern unter...", "offen, Rechenstreifen speichern unter");
        row("Rechenstreifen", "", "Leeren", "offen, Rechenstreifen");
        row("Rechenstreifen", "", "Schließen", "geschlossen");
        row("Rechenstreifen", "", "TapeTable", "offen"); // no default button: nothing
        row("Meldung", "", "OK", "");
        row("Ja/Nein/Ignorieren", "", "Yes", "Ja");
        row("Ja/Nein/Ignorieren", "", "No", "Nein");
        row("Ja/Nein/Ignorieren", "", "Ignore", "Ignorieren");
        row("Rechenstreifen leeren", "", "Ja", "geleert");
        row("Rechenstreifen leeren", "", "Nein", "behalten");
        row("Fiskalo beenden", "", "Ja", "läuft, Rechenstreifen speichern unter");
        row("Fiskalo beenden", "", "Nein", "beendet");
        row("Fiskalo beenden", "", "Abbrechen", "läuft");
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, outcome);
        // Windows missing from this map are message boxes and go to box(); the lambdas capture
        // page and button by reference and run only for the row found.
        const std::map<QString, std::function<QString()>> windows{
            {"Einstellungen",
             [&] {
                 return settings(button);
             }},
            {"Nutzungsbedingungen",
             [&] {
                 return terms(button);
             }},
            {"Installierte PlugIns",
             [&] {
                 return plugins(button);
             }},
            {"Update-Prüfung",
             [&] {
                 return wizard(page, button);
             }},
            {"Rechenstreifen",
             [&] {
                 return tape(button);
             }},
            {"Hilfe",
             [&] {
                 return helpWindow(button);
             }},
        };
        const auto found = windows.find(window);
        const QString happened = found != windows.end() ? found->second() : box(window, button);
        // Checked before the outcome so that a control that never got the focus is reported as
        // such instead of as a wrong outcome.
        QVERIFY2(reached, qPrintable(QStringLiteral("%1 got no focus").arg(button)));
        QCOMPARE(happened, outcome);
    }
};

FISKALO_GUI_TEST_MAIN(ReturnKeyTest)
#include "ReturnKeyTest.moc"
