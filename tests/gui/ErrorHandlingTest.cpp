// The error handler, the last net in TApplication and both forms of the dialog launch.
#include "FormFixture.h"
#include "TestMain.h"
#include "common/Exceptions.h"
#include "ui/DialogLaunch.h"
#include "ui/Guard.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// An object whose event handling fails, outside any guard.
class FailingReceiver final : public QObject {
public:
    // Throws only for QEvent::User, and no guard wraps the call, so the exception leaves event()
    // and the test expects TApplication to catch it and report it under the receiver's object name
    // and class; every other event type goes on to QObject::event.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            throw EConvertError("kaputt");
        }
        return QObject::event(event);
    }
};

// A dialog that closes itself as soon as it is shown modally.
std::unique_ptr<QDialog> selfClosingDialog(int result)
{
    auto dialog = std::make_unique<QDialog>();
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // first. The raw pointer is captured because the unique_ptr is moved out to the caller. With a
    // zero delay the call runs once the modal loop starts, ending that loop with RESULT.
    QTimer::singleShot(0, dialog.get(), [raw = dialog.get(), result] { raw->done(result); });
    return dialog;
}

} // namespace

class ErrorHandlingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;

    // A reference into the recording service, so tests read each box's caption, text and icon in
    // the order they were shown.
    std::vector<RecordedMessage>& shown() { return fixture->messages.messages; }

private slots:
    void init()
    {
        // The form is started before the application is pointed at the recorder, and the recorder
        // is cleared afterwards, so no box from start-up is counted.
        fixture = std::make_unique<FormFixture>();
        fixture->start();
        TApplication::instance()->setMessageService(&fixture->messages);
        shown().clear();
    }

    void cleanup()
    {
        // Resets the handler and detaches the message service before the fixture that owns the
        // recorder is destroyed, so the application keeps no pointer into a freed fixture.
        TApplication::instance()->setOnException({});
        TApplication::instance()->setMessageService(nullptr);
        fixture.reset();
    }

    void failureOutsideAnyGuardReachesTheHandlerThroughTheApplication()
    {
        FailingReceiver receiver;
        receiver.setObjectName(QStringLiteral("Empfaenger"));
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].caption, std::string("Unerwarteter Fehler"));
        QVERIFY(shown()[0].text.find("System:\n\nkaputt\n\nGemeldet wurde der Fehler von dem "
                                     "ObjektEmpfaenger (QObject).") != std::string::npos);
        QVERIFY(fixture->folder.read("ErrorLog.txt")
                    .ends_with("Unerwarteter Fehler: \"kaputt\" (gemeldet von: Empfaenger "
                               "(QObject))\r\n"));
    }

    void applicationAsSenderHasNoName()
    {
        // An empty message thrown with the application as sender leaves the name empty; the log
        // then reads "(gemeldet von:  (TApplication))", with the empty name between the colon and
        // the class.
        runGuarded(TApplication::instance(), [] { throw Exception(""); });
        QCOMPARE(shown().size(), size_t(1));
        QVERIFY(shown()[0].text.find("von dem Objekt (TApplication).") != std::string::npos);
        QVERIFY(fixture->folder.read("ErrorLog.txt")
                    .ends_with("Unerwarteter Fehler: \"\" (gemeldet von:  (TApplication))\r\n"));
    }

    void silentAbortIsDropped()
    {
        // EAbort is the silent case: the test expects no box and no log file at all.
        runGuarded(fixture->form.get(), [] { throw EAbort(); });
        QVERIFY(shown().empty());
        QVERIFY(!fixture->folder.exists("ErrorLog.txt"));
    }

    void eachFailureIsReportedOnceAndTheProgramGoesOn()
    {
        runGuarded(fixture->form.get(), [] { throw std::runtime_error("eins"); });
        // A thrown int derives from no exception class and is expected to be reported as
        // "Unbekannter Fehler". That the second call runs at all shows the first failure did not
        // end the program.
        runGuarded(fixture->form.get(), [] { throw 42; });
        QCOMPARE(shown().size(), size_t(2));
        QVERIFY(shown()[1].text.find("Unbekannter Fehler") != std::string::npos);
        const std::string log = fixture->folder.read("ErrorLog.txt");
        // Two failures give two log lines, counted by their line ends.
        QCOMPARE(std::count(log.begin(), log.end(), '\n'), 2);
    }

    void loggedLaunchReportsAFailedCreation()
    {
        bool afterClose = false;
        DialogLaunch::logged(
            fixture->logs, "About",
            []() -> std::unique_ptr<QDialog> { throw Exception("Ressource fehlt"); },
            [&](int) { afterClose = true; });
        QVERIFY(!afterClose);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].caption, std::string("Fiskalo"));
        // The handler adds a full stop here: "Ressource fehlt" is shown as "Ressource fehlt.".
        // Compare the "!" case further down, which gets none.
        QCOMPARE(shown()[0].text, std::string("Ressource fehlt."));
        QVERIFY(shown()[0].icon == MessageIcon::Error);
        QVERIFY(fixture->folder.read("ErrorLog.txt")
                    .ends_with("Dialog \"About\" konnte nicht angezeigt werden. Gemeldete "
                               "Exception: Ressource fehlt\r\n"));
    }

    void loggedLaunchShowsDestroysAndHandsOverTheResult()
    {
        int result = -1;
        QPointer<QDialog> seen;
        DialogLaunch::logged(
            fixture->logs, "Einstellungen",
            [&] {
                auto dialog = selfClosingDialog(QDialog::Accepted);
                seen = dialog.get();
                return dialog;
            },
            [&](int value) {
                result = value;
                // A QPointer turns null when its QDialog is destroyed, so this proves the launcher
                // destroys the dialog before it calls the result callback.
                QVERIFY(seen.isNull()); // the dialog is gone before its result is applied
            });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(shown().empty());
    }

    void loggedLaunchReportsAFailureAfterShowing()
    {
        DialogLaunch::logged(
            fixture->logs, "Einstellungen", [] { return selfClosingDialog(QDialog::Accepted); },
            [](int) { throw Exception("Anwenden fehlgeschlagen!"); });
        QCOMPARE(shown().size(), size_t(1));
        // The text already ends in "!", so no full stop is added.
        QCOMPARE(shown()[0].text, std::string("Anwenden fehlgeschlagen!"));
        QVERIFY(fixture->folder.read("ErrorLog.txt").find("Dialog \"Einstellungen\"") !=
                std::string::npos);
    }

    void unloggedLaunchShowsAFailureWithoutLogging()
    {
        bool filled = false;
        // The unlogged form takes a dialog that is already built and gets no log files, so the
        // fill callback's failure is only shown, never written to a file.
        DialogLaunch::unlogged(selfClosingDialog(QDialog::Rejected), [&](QDialog&) {
            filled = true;
            throw Exception("Liste unlesbar");
        });
        QVERIFY(filled);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].text, std::string("Liste unlesbar."));
        QVERIFY(!fixture->folder.exists("ErrorLog.txt"));
    }
};

// Generates main for this test class; the .moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
FISKALO_GUI_TEST_MAIN(ErrorHandlingTest)
#include "ErrorHandlingTest.moc"
