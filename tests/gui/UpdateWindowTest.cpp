// The update check against a loopback HTTP server, the update wizard and the menu command.
#include "FormFixture.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "controls/THTMLStaticText.h"
#include "platform/ModuleHttpFetcher.h"
#include "platform/QtHttpFetcher.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnNextModal.h"
#include "update/Orvexupdate.h"
#include "update/Orvexupdateform.h"
#include "update/WizardPictures.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// A Clock whose time the tests move by hand, so the weekday rule and the recorded check time can
// be driven without waiting.
class SettableClock final : public Clock {
public:
    std::tm localNow() const override { return now; }
    // Clears every field first, so tm_wday, tm_yday and the minutes stay zero, then stores the
    // date in std::tm's offsets at ten o'clock: set(2010, 12, 24) gives tm_year 110, tm_mon 11,
    // tm_mday 24.
    void set(int year, int month, int day)
    {
        now = {};
        now.tm_year = year - 1900;
        now.tm_mon = month - 1;
        now.tm_mday = day;
        now.tm_hour = 10;
    }
    // Returned by value from localNow, so callers get a snapshot and a later set does not change a
    // time already taken.
    std::tm now{};
};

// Wraps the sections in the envelope a valid update file needs: the webupdatefile markers inside
// an HTML pre block, each line ended by CRLF. The tests below show that bodies without this
// envelope are rejected as invalid data.
QByteArray updateFile(const QByteArray& sections)
{
    return "<html><body><pre>\r\n<webupdatefile>\r\n" + sections +
           "</webupdatefile>\r\n</pre></body></html>\r\n";
}

const QByteArray NewVersion =
    updateFile("[current]\r\n2\r\n2\r\n3\r\n0\r\n01.02.2011\r\n"
               "https://fiskalo.example.org/download/fiskalo-2.2.tar.gz\r\n"
               "https://fiskalo.example.org/notes-2.2.html\r\n"
               "https://fiskalo.example.org/download/\r\n"
               "[notes]\r\n  Neu: Umsatzsteuer-Tabelle\r\nBehoben: Rundung\r\n");

// The gzip file of data (RFC 1952): zlib's deflate stream in gzip's frame.
QByteArray gzipOf(const QByteArray& data)
{
    // qCompress puts a 4-byte length in front of a complete zlib stream, and mid(4) drops only
    // that prefix.
    const QByteArray zlib = qCompress(data, 9).mid(4); // 2-byte header, deflate, 4-byte check
    // CRC-32 as gzip requires, computed bit by bit in reflected order: the register starts at all
    // ones and is inverted again after the last byte.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    // The fixed 10-byte gzip header, which comes before the raw deflate data.
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    // Keeps only the raw deflate data by dropping zlib's 2 header bytes and its 4 Adler-32 bytes:
    // a 30-byte zlib stream yields 24 bytes.
    gzip += zlib.mid(2, zlib.size() - 6);
    // Appends a 32-bit value least significant byte first, which is how gzip stores its trailer
    // fields: 0x01020304 becomes 04 03 02 01.
    const auto little = [&gzip](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8) {
            gzip.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    little(crc);
    // The trailer ends with the input length modulo 2^32, and the cast truncates larger sizes the
    // same way.
    little(static_cast<quint32>(data.size()));
    return gzip;
}

} // namespace

// Drives TOrvexUpdate and its wizard against a local HTTP server. Each test sets the server's
// status, body, timing and redirects. The fixture's recording message service, URL opener and
// clipboard capture what would be shown, opened or copied.
class UpdateWindowTest : public QObject {
    Q_OBJECT

private:
    // Fresh for every test function: init builds these members and cleanup tears them down in
    // dependency order.
    std::unique_ptr<FormFixture> fixture;
    std::unique_ptr<LoopbackHttpServer> server;
    // Shared rather than owned alone, because UpdateServices keeps its own copy of the pointer
    // while the tests keep moving the time.
    std::shared_ptr<SettableClock> clock;
    std::unique_ptr<QtHttpFetcher> http;
    // Holds references to the fixture's services and to http, so it must be rebuilt whenever http
    // is replaced, as makeUpdate does.
    std::unique_ptr<UpdateServices> m_services;
    std::unique_ptr<TOrvexUpdate> update;

    // Every message box the fixture has recorded since the last clear; the tests count and inspect
    // it after each check.
    std::vector<RecordedMessage>& shown() { return fixture->messages.messages; }

    // Rebuilds the fetcher, the services and the update object in that order, each taking
    // references to the one before. stall is the silence limit that every received byte restarts,
    // deadline bounds the whole request, and maximumBody caps the accepted body; the default 4 <<
    // 20 is 4,194,304 bytes.
    void makeUpdate(std::chrono::milliseconds stall = 5000ms, int64_t maximumBody = 4 << 20,
                    std::chrono::milliseconds deadline = 60000ms)
    {
        http = std::make_unique<QtHttpFetcher>(HttpLimits{stall, deadline, maximumBody});
        m_services = std::make_unique<UpdateServices>(
            UpdateServices{fixture->messages, fixture->urls, *fixture->clipboard, *http, clock});
        update = std::make_unique<TOrvexUpdate>(nullptr, *m_services);
        update->Address = server->url();
        update->ProgrammDate = "08.08.2010";
        update->mainVersion = "2";
        update->subVersion = "1";
        update->betaVersion = "0";
        update->alphaVersion = "0";
        // Zero here; the test that must catch the wizard in the middle of its wait raises it to
        // 20.
        update->WizardWaitSteps = 0;
    }

    // Runs the wizard's check from its first page.
    std::unique_ptr<TOrvexUpdateForm> checkedWizard()
    {
        // The wizard is never shown. Button2 on the first page starts the check, and the click
        // returns only once the check has finished, so callers can inspect the resulting page
        // right away.
        auto wizard = std::make_unique<TOrvexUpdateForm>(nullptr, update.get(), *m_services);
        wizard->Button2->click();
        return wizard;
    }

private slots:
    // Each test gets a new fixture, a new server, a clock set to 24.12.2010 and an update object
    // with the default limits.
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        // Routes the application's boxes into the fixture so that shown() sees them.
        TApplication::instance()->setMessageService(&fixture->messages);
        server = std::make_unique<LoopbackHttpServer>();
        clock = std::make_shared<SettableClock>();
        clock->set(2010, 12, 24);
        makeUpdate();
    }

    // Destroys the update object before the fetcher it uses, and the server after the fetcher. The
    // message service is unhooked from the application before the fixture that owns it goes away.
    void cleanup()
    {
        update.reset();
        http.reset();
        server.reset();
        TApplication::instance()->setMessageService(nullptr);
        fixture.reset();
    }

    // Before the first check, the fetcher has not touched the network and no check time exists.
    // One check must send exactly one GET for the update path, with the agent WebData, caching
    // switched off and only the identity encoding accepted. It must then take over the new version
    // and the notes unchanged.
    void theRequestIsOneUncachedGetAsWebData()
    {
        // makeUpdate does not set Version, so 0.91 is the value the object carries on its own.
        QCOMPARE(update->Version, std::string("0.91"));
        QVERIFY(!update->lastCheckTime);
        QVERIFY(!http->networkStarted());
        server->body = NewVersion;
        // A result of true means a newer version was found; compare the false returned for the
        // up-to-date file in oneRequestPerWeekday.
        QVERIFY(update->searchProgramUpdate());
        QVERIFY(http->networkStarted());
        QCOMPARE(server->requests.size(), size_t(1));
        const QString request = QString::fromStdString(server->requests[0]);
        QVERIFY2(request.startsWith(QStringLiteral("GET /update-info/fiskalo2.txt HTTP/1.1\r\n")),
                 qPrintable(request));
        // Header names are case-insensitive, and newer Qt sends them in lower case.
        QVERIFY2(request.contains(QStringLiteral("\r\nUser-Agent: WebData"), Qt::CaseInsensitive),
                 qPrintable(request));
        QVERIFY(
            request.contains(QStringLiteral("\r\nCache-Control: no-cache"), Qt::CaseInsensitive));
        QVERIFY(request.contains(QStringLiteral("\r\nPragma: no-cache"), Qt::CaseInsensitive));
        QVERIFY2(
            request.contains(QStringLiteral("\r\nAccept-Encoding: identity"), Qt::CaseInsensitive),
            qPrintable(request));
        QCOMPARE(update->newMainVersion, std::string("2"));
        QCOMPARE(update->newBetaVersion, std::string("3"));
        QCOMPARE(update->updateNotes,
                 std::string("  Neu: Umsatzsteuer-Tabelle\r\nBehoben: Rundung\r\n"));
        QVERIFY(update->lastCheckTime);
        QVERIFY(shown().empty());
    }

    // The server answers the first request with a redirect, so two requests arrive and the second
    // asks for the mirror path. The check still succeeds without a box.
    void redirectsAreFollowed()
    {
        server->redirectTo = "/mirror/fiskalo2.txt";
        server->body = NewVersion;
        QVERIFY(update->searchProgramUpdate());
        QCOMPARE(server->requests.size(), size_t(2));
        QVERIFY(server->requests[1].starts_with("GET /mirror/fiskalo2.txt HTTP/1.1\r\n"));
        QVERIFY(shown().empty());
    }

    // An HTTP error status and a refused connection each give one box with the same connection
    // text, and neither records a check time.
    void failedFetchesShowTheConnectionBox()
    {
        server->status = 404;
        server->body = NewVersion;
        QVERIFY(!update->searchProgramUpdate());
        // A port that was just free and is closed again: the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        update->Address = "http://127.0.0.1:" + std::to_string(port) + "/fiskalo2.txt";
        QVERIFY(!update->searchProgramUpdate());
        QCOMPARE(shown().size(), size_t(2));
        for (const auto& message : shown()) {
            QCOMPARE(message.caption, std::string("Fehler bei der Update-Prüfung"));
            QCOMPARE(message.text, std::string("Fehler beim Verbinden mit dem Server."));
            QCOMPARE(message.icon, MessageIcon::Warning);
        }
        QVERIFY(!update->lastCheckTime); // the next check asks again
    }

    // With a 400 ms silence limit, a byte every 100 ms keeps the request alive until the 1500 ms
    // deadline. The 1400 ms bound leaves room for timer slack.
    void aServerThatTricklesEndsAtTheDeadline()
    {
        // Every byte restarts the silence limit; only the deadline ends this one.
        makeUpdate(400ms, 4 << 20, 1500ms);
        server->trickleEvery = 100ms;
        server->body = NewVersion;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!update->searchProgramUpdate());
        QVERIFY(elapsed.elapsed() >= 1400);
        QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Failed);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].text, std::string("Fehler beim Verbinden mit dem Server."));
    }

    // WizardWaitSteps 20 and a silent server keep the check running. The timer fires 300 ms into
    // the click on Weiter, while that click is still inside the check, and ends the wait in one of
    // three ways.
    void theUserEndsTheWaitAndTheWizardCloses()
    {
        // Abbruch, Escape and the close box each end the wait without a box.
        const std::function<void(TOrvexUpdateForm&)> ways[] = {
            [](TOrvexUpdateForm& wizard) {
                QVERIFY(wizard.Button1->isEnabled());
                QCOMPARE(wizard.Button1->text(), QStringLiteral("&Abbruch"));
                QVERIFY(!wizard.Button2->isEnabled());
                wizard.Button1->click();
            },
            [](TOrvexUpdateForm& wizard) { QTest::keyClick(&wizard, Qt::Key_Escape); },
            [](TOrvexUpdateForm& wizard) { wizard.close(); },
        };
        server->answer = false;
        update->WizardWaitSteps = 20;
        for (const auto& endTheWait : ways) {
            // A new wizard for each way, shown so that Escape and the close box reach a real
            // window.
            auto wizard = std::make_unique<TOrvexUpdateForm>(nullptr, update.get(), *m_services);
            wizard->show();
            QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
            bool ended = false;
            // The wizard is the timer's context, so the call is dropped if the wizard is gone;
            // ended then stays false and the test fails.
            QTimer::singleShot(300, wizard.get(), [&] {
                QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet2);
                QVERIFY(update->checking());
                endTheWait(*wizard);
                ended = true;
            });
            QElapsedTimer elapsed;
            elapsed.start();
            wizard->Button2->click();
            // ended proves the timer ran during the click. The 3000 ms bound proves the check
            // stopped at that point rather than running on to a limit.
            QVERIFY(ended);
            QVERIFY2(elapsed.elapsed() < 3000, "the wait went on after it was ended");
            QVERIFY(!wizard->isVisible());
            // An ended wait is Aborted, not Failed: it shows no box and records no check time, so
            // the next check asks again.
            QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Aborted);
            QVERIFY(!update->checking());
            QVERIFY(shown().empty());
            QVERIFY(!update->lastCheckTime);
        }
    }

    // First a server that never answers, which the 300 ms silence limit ends well within 10 s.
    // Then a body more than 5000 bytes long meets a 1000-byte limit. Each case adds one box.
    void aServerThatNeverAnswersOrSendsTooMuchEndsAsAFailedConnection()
    {
        makeUpdate(300ms);
        server->answer = false;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!update->searchProgramUpdate());
        QVERIFY(elapsed.elapsed() < 10000);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].text, std::string("Fehler beim Verbinden mit dem Server."));

        // Limits are fixed when the fetcher is built, so a new one is made for the 1000-byte body
        // cap.
        makeUpdate(5000ms, 1000);
        server->answer = true;
        server->body = NewVersion + QByteArray(5000, ' ');
        QVERIFY(!update->searchProgramUpdate());
        QCOMPARE(shown().size(), size_t(2));
    }

    void bodiesWithoutUsableDataShowTheInvalidDataBox()
    {
        // A body that arrived but holds no envelope (a portal's login page, an error page
        // sent as success) is a failed check, never the answer "up to date".
        for (const QByteArray& body :
             {QByteArray(), QByteArray("[current]\r\n2\r\n2\r\n"),
              QByteArray("<html><body>Bitte melden Sie sich an</body></html>"),
              QByteArray("<webupdatefile></webupdatefile>"),
              updateFile("[notes]\r\nnur Hinweise\r\n[Current]\r\n9\r\n")}) {
            // Cleared for each body, so each body must produce exactly one invalid-data box.
            shown().clear();
            server->body = body;
            QVERIFY(!update->searchProgramUpdate());
            QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Failed);
            QCOMPARE(shown().size(), size_t(1));
            QCOMPARE(shown()[0].caption, std::string("Fehler bei der Update-Prüfung"));
            QCOMPARE(shown()[0].text, std::string("Fehler beim Laden der Daten (Server gefunden, "
                                                  "jedoch keine gültigen Daten erhalten)."));
            QCOMPARE(shown()[0].icon, MessageIcon::Warning);
            // A failed check leaves no check time.
            QVERIFY(!update->lastCheckTime);
        }
        // Invalid data is asked for again by the next check, even on the same weekday.
        const size_t requests = server->requests.size();
        server->body = NewVersion;
        // The clock has not moved, yet a fresh request goes out. Failures do not use up the
        // weekday's check, unlike the up-to-date answer in oneRequestPerWeekday.
        QVERIFY(update->searchProgramUpdate());
        QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Newer);
        QCOMPARE(server->requests.size(), requests + 1);
    }

    // Two rows of the same update file, packed. HTTP's deflate coding is the zlib stream, here
    // qCompress's output without its prefix; the gzip row is built by gzipOf.
    void aCompressedBodyIsNeverUnpacked_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        // A valid file, packed: unpacked by the network library it would be taken, and so
        // would a bomb that unpacks past the body limit, whose check sees packed bytes only.
        const QByteArray zlib = qCompress(NewVersion, 9).mid(4); // without Qt's length prefix
        QTest::newRow("deflate") << QByteArray("deflate") << zlib;
        QTest::newRow("gzip") << QByteArray("gzip") << gzipOf(NewVersion);
    }

    // The server labels the packed body with its Content-Encoding. The check must see only the
    // packed bytes, find no envelope and fail with the invalid-data box, which shows the fetcher
    // never unpacks.
    void aCompressedBodyIsNeverUnpacked()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QVERIFY(!body.contains("webupdatefile")); // the fixture really is packed
        server->body = body;
        server->contentEncoding = encoding;
        QVERIFY(!update->searchProgramUpdate());
        QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Failed);
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown()[0].text, std::string("Fehler beim Laden der Daten (Server gefunden, "
                                              "jedoch keine gültigen Daten erhalten)."));
    }

    // onRequest runs as the request reaches the server and moves the date from the 24th to the
    // 25th. A check time read before sending would still say 24.
    void theCheckTimeIsTakenAfterTheBodyArrived()
    {
        // The clock moves on while the request runs: the later time is the one kept.
        server->body = NewVersion;
        server->onRequest = [this] {
            clock->set(2010, 12, 25);
        };
        QVERIFY(update->searchProgramUpdate());
        QVERIFY(update->lastCheckTime);
        QCOMPARE(update->lastCheckTime->tm_mday, 25);
    }

    // 24.12.2010 and 31.12.2010 are seven days apart and so share a weekday; 01.01.2011 does not.
    void oneRequestPerWeekday()
    {
        // The same version as installed: the check finds nothing newer and returns false, but it
        // still counts as this weekday's request.
        server->body = updateFile("[current]\r\n2\r\n1\r\n0\r\n0\r\n");
        QVERIFY(!update->searchProgramUpdate());
        server->body = NewVersion;
        clock->set(2010, 12, 31); // a week later: the same weekday
        // Skipped without a request, so the newer body is not seen and false comes back.
        QVERIFY(!update->searchProgramUpdate());
        QCOMPARE(server->requests.size(), size_t(1));
        clock->set(2011, 1, 1); // another weekday
        QVERIFY(update->searchProgramUpdate());
        QCOMPARE(server->requests.size(), size_t(2));
        QVERIFY(shown().empty());
    }

    // Walks the wizard from its first page through a check that finds the installed version
    // current.
    void upToDatePage()
    {
        server->body = updateFile("[current]\r\n2\r\n1\r\n0\r\n0\r\n");
        auto wizard = std::make_unique<TOrvexUpdateForm>(nullptr, update.get(), *m_services);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Update-Prüfung"));
        QCOMPARE(wizard->size(), QSize(462, 301));
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet1);
        QCOMPARE(wizard->Button1->text(), QStringLiteral("&Abbruch"));
        QCOMPARE(wizard->Button2->text(), QStringLiteral("&Weiter"));
        QVERIFY(wizard->HTMLStaticText1->text().contains(QStringLiteral(
            "dass eine  funktionierende Verbindung"))); // two lines joined by a blank
        // A maximum of 0 puts the bar in its busy mode, with no percentage text.
        QVERIFY(wizard->AdvProgressBar1->maximum() == 0 &&
                !wizard->AdvProgressBar1->isTextVisible());
        // The check runs inside this click and lands on the up-to-date page, where Button1 is
        // hidden and Button2 closes.
        wizard->Button2->click();
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet3);
        QVERIFY(wizard->Button1->isHidden());
        QVERIFY(wizard->Button2->isEnabled());
        QCOMPARE(wizard->Button2->text(), QStringLiteral("&Schließen"));
        // Shown first, so the closing click can be seen to hide a visible window.
        wizard->show();
        wizard->Button2->click();
        QVERIFY(!wizard->isVisible());
    }

    // Every way a check can fail must end on the failure page with its box, and never on the
    // up-to-date page or with its picture.
    void everyFailedCheckEndsOnTheFailurePage()
    {
        // A port that was just released on this host, so connections to it are refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const std::string refused =
            "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/fiskalo2.txt";
        closed.close();
        struct Case {
            const char* what;
            int status;
            QByteArray body;
            bool refuse;
            const char* box;
        };
        const char* connection = "Fehler beim Verbinden mit dem Server.";
        const char* invalid =
            "Fehler beim Laden der Daten (Server gefunden, jedoch keine gültigen Daten erhalten).";
        // Non-200 statuses and the refused connection expect the connection text, even the 500
        // with an empty body. A 200 whose body is unusable expects the invalid-data text.
        const Case cases[] = {
            {"refused", 200, NewVersion, true, connection},
            {"404", 404, NewVersion, false, connection},
            {"500", 500, QByteArray(), false, connection},
            {"empty body", 200, QByteArray(), false, invalid},
            {"no markers", 200, "<html>Anmeldung</html>", false, invalid},
            {"empty envelope", 200, "<webupdatefile></webupdatefile>", false, invalid},
            {"no version", 200, updateFile("[notes]\r\nnur\r\n"), false, invalid},
        };
        for (const Case& c : cases) {
            shown().clear();
            server->status = c.status;
            server->body = c.body;
            // Set for every case, so that no case inherits the refused address from the case
            // before it.
            update->Address = c.refuse ? refused : server->url();
            auto wizard = checkedWizard();
            QVERIFY2(shown().size() == 1, c.what);
            QCOMPARE(shown()[0].text, std::string(c.box));
            QVERIFY2(wizard->PageControl1->currentWidget() == wizard->TabSheet5, c.what);
            const QString text = wizard->HTMLStaticText5->text();
            QVERIFY2(text.contains(QStringLiteral("<b>Update-Prüfung nicht möglich</b>")),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Die Prüfung konnte nicht abgeschlossen werden. "
                                                 "Bitte versuchen Sie es später noch einmal.")));
            QVERIFY(!text.contains(QStringLiteral("aktuell")));
            // Nor does its picture: the tick belongs to the up-to-date page.
            auto* picture = wizard->TabSheet5->findChild<QLabel*>(QStringLiteral("Image5"));
            QVERIFY(picture);
            // wizardPicture(3) is the image compared against, and the failure page must not show
            // it.
            QVERIFY(picture->pixmap().toImage() != wizardPicture(3).toImage());
            QVERIFY(wizard->Button1->isHidden());
            QCOMPARE(wizard->Button2->text(), QStringLiteral("&Schließen"));
            wizard->show();
            wizard->Button2->click();
            QVERIFY(!wizard->isVisible());
        }
        // Only a check that got an answer says the version is current.
        shown().clear();
        // After the failures, a 200 carrying the installed version gives no box, the up-to-date
        // page and the Current outcome.
        server->status = 200;
        server->body = updateFile("[current]\r\n2\r\n1\r\n0\r\n0\r\n");
        update->Address = server->url();
        auto wizard = checkedWizard();
        QVERIFY(shown().empty());
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet3);
        QCOMPARE(update->lastOutcome(), TOrvexUpdate::CheckOutcome::Current);
    }

    // All five HTML texts of the wizard must use line spacing 1.
    void theWizardTextsHaveLineSpacingOne()
    {
        auto wizard = std::make_unique<TOrvexUpdateForm>(nullptr, update.get(), *m_services);
        for (THTMLStaticText* text :
             {wizard->HTMLStaticText1, wizard->HTMLStaticText2, wizard->HTMLStaticText3,
              wizard->HTMLStaticText4, wizard->HTMLStaticText5}) {
            QCOMPARE(text->lineSpacing(), 1);
        }
    }

    void markupInTheVersionFieldsIsShownAsText()
    {
        // Each field that reaches the page carries markup that would restyle it or load
        // something from the disk.
        server->body = updateFile("[current]\r\n<b>3</b>\r\n<img src=\"file:///dev/zero\">\r\n"
                                  "&amp;\r\n\"x\"\r\n<font size=9>01.02.2011</font>\r\n"
                                  "https://fiskalo.example.org/download/a.tar.gz\r\n\r\n\r\n");
        // The fields land on the new-version page, TabSheet4.
        auto wizard = checkedWizard();
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet4);
        // In the page source each field is escaped: < and > become &lt; and &gt;, quotes become
        // &quot;, and & becomes &amp;, so the field &amp; turns into &amp;amp;.
        const QString text = wizard->HTMLStaticText4->text();
        QVERIFY2(text.contains(QStringLiteral(
                     "Verfügbare Version: <b>&lt;b&gt;3&lt;/b&gt;.&lt;img src=&quot;file:///dev/"
                     "zero&quot;&gt; beta &amp;amp; alpha &quot;x&quot; vom &lt;font "
                     "size=9&gt;01.02.2011&lt;/font&gt;</b>")),
                 qPrintable(text));
        // Rendering the page text turns the escapes back into the literal characters, which proves
        // the markup is displayed rather than applied.
        QTextDocument shownText;
        shownText.setHtml(text);
        QVERIFY2(shownText.toPlainText().contains(QStringLiteral(
                     "<b>3</b>.<img src=\"file:///dev/zero\"> beta &amp; alpha \"x\" vom <font "
                     "size=9>01.02.2011</font>")),
                 qPrintable(shownText.toPlainText()));
    }

    // Covers the full new-version page for NewVersion: its buttons, its texts, the notes box and
    // the anchors that open or copy the three addresses.
    void newVersionPageWithNotesAndItsAnchors()
    {
        server->body = NewVersion;
        auto wizard = checkedWizard();
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet4);
        QCOMPARE(wizard->Button1->text(), QStringLiteral("&Schließen"));
        QCOMPARE(wizard->Button2->text(), QStringLiteral("&Download starten"));
        QVERIFY(wizard->Button1->isEnabled() && wizard->Button2->isEnabled());
        const QString text = wizard->HTMLStaticText4->text();
        QVERIFY2(text.contains(QStringLiteral("Neue Version verfügbar!</b></FONT><BR><BR>Es ist "
                                              "eine neue Version verfügbar!<br>")),
                 qPrintable(text));
        QVERIFY(text.contains(
            QStringLiteral("<br>Installierte Version: <b>2.1 vom 08.08.2010</b> <br>Verfügbare "
                           "Version: <b>2.2 beta 3 vom 01.02.2011</b><br>")));
        QVERIFY(text.contains(QStringLiteral("href=\"browser_releasenotes\"")));
        QVERIFY(text.contains(QStringLiteral("»Download starten«")));
        // isVisibleTo checks visibility relative to the wizard, which is never shown.
        QVERIFY(wizard->Memo1->isVisibleTo(wizard.get()) &&
                wizard->Label1->isVisibleTo(wizard.get()));
        // The memo shows the notes with line feeds where the file had CRLF.
        QCOMPARE(wizard->Memo1->toPlainText(),
                 QStringLiteral("  Neu: Umsatzsteuer-Tabelle\nBehoben: Rundung\n"));
        // The notes box adds 89 pixels to the 301-pixel base height; without notes the wizard
        // keeps 301.
        QCOMPARE(wizard->height(), 301 + 89);

        // Button2 opens the file, then the two browser anchors open the notes and the download
        // page, matching the order of the three entries in opened.
        wizard->Button2->click();
        wizard->HTMLStaticText4->clickAnchor(QStringLiteral("browser_releasenotes"));
        wizard->HTMLStaticText4->clickAnchor(QStringLiteral("browser_download"));
        QCOMPARE(
            fixture->urls.opened,
            (std::vector<std::string>{"https://fiskalo.example.org/download/fiskalo-2.2.tar.gz",
                                      "https://fiskalo.example.org/notes-2.2.html",
                                      "https://fiskalo.example.org/download/"}));
        const std::pair<const char*, std::string> copies[] = {
            {"clipboard_releasenotes", "https://fiskalo.example.org/notes-2.2.html"},
            {"clipboard_download", "https://fiskalo.example.org/download/"},
            {"clipboard_downloadfile", "https://fiskalo.example.org/download/fiskalo-2.2.tar.gz"},
        };
        for (const auto& [anchor, address] : copies) {
            wizard->HTMLStaticText4->clickAnchor(QLatin1String(anchor));
            QCOMPARE(fixture->clipboard->text().value_or(""), address);
        }
        fixture->clipboard->setText("unverändert");
        // Anchor names are matched with their case: a capitalised name copies nothing and shows no
        // box.
        wizard->HTMLStaticText4->clickAnchor(QStringLiteral("Clipboard_download"));
        QCOMPARE(fixture->clipboard->text().value_or(""), std::string("unverändert"));
        QVERIFY(shown().empty());

        // A result of 2 from the fixture's opener makes the download start fail. The wizard then
        // shows the browser error box and stays on its page.
        fixture->urls.result = 2;
        wizard->Button2->click();
        QCOMPARE(shown().size(), size_t(1));
        QVERIFY(shown()[0].text.starts_with("Es ist ein Fehler beim Starten des Internet-Browsers "
                                            "aufgetreten. Möglicherweise"));
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet4);
    }

    // The body has a file on another host and empty notes and download fields. The page has no
    // release-notes text and no notes box. The Download button and the browser anchor each show a
    // box instead of opening anything, while the copy anchor still copies the file address.
    void addressesOutsideTheHomePageAreOnlyCopied()
    {
        server->body = updateFile("[current]\r\n2\r\n2\r\n0\r\n0\r\n01.02.2011\r\n"
                                  "https://elsewhere.example.net/fiskalo.tar.gz\r\n\r\n\r\n");
        auto wizard = checkedWizard();
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet4);
        QVERIFY(!wizard->HTMLStaticText4->text().contains(QStringLiteral("Release Notes")));
        QVERIFY(wizard->Memo1->isHidden());
        QCOMPARE(wizard->height(), 301);
        wizard->Button2->click();
        wizard->HTMLStaticText4->clickAnchor(QStringLiteral("browser_releasenotes"));
        QVERIFY(fixture->urls.opened.empty());
        // Two boxes, one for the button and one for the anchor; only the first is checked.
        QCOMPARE(shown().size(), size_t(2));
        QCOMPARE(shown()[0].caption, std::string("Fehler"));
        QCOMPARE(
            shown()[0].text,
            std::string("Die Informationsdatei enthält leider keinen gültigen Download-Pfad!"));
        wizard->HTMLStaticText4->clickAnchor(QStringLiteral("clipboard_downloadfile"));
        QCOMPARE(fixture->clipboard->text().value_or(""),
                 std::string("https://elsewhere.example.net/fiskalo.tar.gz"));
    }

    void newVersionWithoutAFileOffersTheDownloadPage()
    {
        server->body =
            updateFile("[file_2_1_0_0]\r\n\r\n\r\nhttps://fiskalo.example.org/download/\r\n");
        auto wizard = checkedWizard();
        QCOMPARE(wizard->PageControl1->currentWidget(), wizard->TabSheet4);
        QCOMPARE(wizard->Button2->text(), QStringLiteral("&Download-Seite öffnen"));
        QVERIFY(
            wizard->HTMLStaticText4->text().contains(QStringLiteral("»Download-Seite öffnen«")));
        QVERIFY(wizard->HTMLStaticText4->text().contains(
            QStringLiteral("href=\"clipboard_download\"")));
        wizard->Button2->click();
        QCOMPARE(fixture->urls.opened,
                 (std::vector<std::string>{"https://fiskalo.example.org/download/"}));
    }

    // Start-up with the program's module-backed fetcher must configure the update object on the
    // main form and load no network module. The menu command must open the wizard modally on its
    // first page.
    void theMenuCommandOpensTheWizardAndStartUpLeavesTheNetworkAlone()
    {
        DlLibraryLoader libraries;
        ModuleHttpFetcher programHttp(libraries, FISKALO_NETWORK_MODULE);
        fixture->http = &programHttp;
        TForm1& form = fixture->start();
        QVERIFY(form.OrvexUpdate1 != nullptr);
        QCOMPARE(form.OrvexUpdate1->parent(), static_cast<QObject*>(&form));
        QCOMPARE(form.OrvexUpdate1->Address,
                 std::string("https://fiskalo.example.org/update-info/fiskalo2.txt"));
        QCOMPARE(form.OrvexUpdate1->mainVersion + form.OrvexUpdate1->subVersion +
                     form.OrvexUpdate1->betaVersion + form.OrvexUpdate1->alphaVersion,
                 std::string("2100"));
        QCOMPARE(form.OrvexUpdate1->ProgrammDate, std::string("08.08.2010"));
        bool seen = false;
        // The handler runs once the wizard is open modally and cancels it with Abbruch before any
        // check starts, so the trigger below returns.
        onNextModal<TOrvexUpdateForm>([&seen, &form](TOrvexUpdateForm& wizard) {
            QCOMPARE(wizard.parentWidget(), static_cast<QWidget*>(&form));
            QCOMPARE(wizard.PageControl1->currentWidget(), wizard.TabSheet1);
            seen = true;
            wizard.Button1->click();
        });
        form.UpdatePrfungundSupportInternet1->trigger();
        QVERIFY(seen);
        // Neither start-up nor opening and cancelling the wizard loaded the module.
        QVERIFY(!programHttp.moduleLoaded());
        QVERIFY(shown().empty());
    }

    // Closing the main window while its wizard waits on a silent server must first end the check,
    // then close as usual and write the configuration.
    void closingTheMainWindowDuringACheckEndsTheCheckFirst()
    {
        server->answer = false;
        fixture->http = http.get();
        TForm1& form = fixture->start();
        form.OrvexUpdate1->Address = server->url();
        form.OrvexUpdate1->WizardWaitSteps = 0;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool waiting = false;
        bool openAfterTheRequest = false;
        onNextModal<TOrvexUpdateForm>([&](TOrvexUpdateForm& wizard) {
            // The close comes while the check waits for the server.
            QTimer::singleShot(300, [&] {
                waiting = form.OrvexUpdate1->checking();
                form.close();
                openAfterTheRequest = form.isVisible();
            });
            // The check runs inside this click, and the timer set above fires during it.
            wizard.Button2->click();
        });
        form.UpdatePrfungundSupportInternet1->trigger();
        QVERIFY(waiting);
        QVERIFY(openAfterTheRequest); // the close waited for the check to return
        QCOMPARE(form.OrvexUpdate1->lastOutcome(), TOrvexUpdate::CheckOutcome::Aborted);
        QVERIFY(!form.isVisible()); // and then went on
        QVERIFY(shown().empty());
        QVERIFY(fixture->config().find("[MainWindow]") != std::string::npos); // written as usual
    }

    // Uses the program's fetcher directly. The first get loads the module and hands the body over
    // byte for byte. A 404 is reported as an HTTP error rather than as a body.
    void theProgramsFetcherLoadsTheNetworkModuleForTheFirstCheck()
    {
        DlLibraryLoader libraries;
        ModuleHttpFetcher programHttp(libraries, FISKALO_NETWORK_MODULE, {5000ms});
        server->body = NewVersion;
        const HttpResponse first = programHttp.get(server->url(), "Fiskalo-Test");
        // If loading fails, the loader's error text becomes the test's failure message.
        QVERIFY2(programHttp.moduleLoaded(), programHttp.loadError().c_str());
        QCOMPARE(first.outcome, HttpResponse::Outcome::Body);
        QCOMPARE(QByteArray::fromStdString(first.body), NewVersion);
        server->status = 404;
        QCOMPARE(programHttp.get(server->url(), "Fiskalo-Test").outcome,
                 HttpResponse::Outcome::HttpError);
    }

    // A module that cannot be loaded fails the check before any request is sent: a connection box,
    // no request at the server and no check time.
    void aMissingNetworkModuleIsAFailedConnection()
    {
        DlLibraryLoader libraries;
        ModuleHttpFetcher programHttp(libraries, "/nonexistent/fiskalo-network.so");
        const UpdateServices services{fixture->messages, fixture->urls, *fixture->clipboard,
                                      programHttp, clock};
        // A separate update object built on the failing fetcher; only its address is set.
        TOrvexUpdate withoutModule(nullptr, services);
        withoutModule.Address = server->url();
        server->body = NewVersion;
        QVERIFY(!withoutModule.searchProgramUpdate());
        QVERIFY(!programHttp.moduleLoaded());
        QVERIFY(server->requests.empty());
        QCOMPARE(shown().size(), size_t(1));
        QCOMPARE(shown().front().text, std::string("Fehler beim Verbinden mit dem Server."));
        QVERIFY(!withoutModule.lastCheckTime); // the next check tries again
    }
};

// Expands to main from TestMain.h. The moc include after it is required because a Q_OBJECT class
// is declared in this source file.
FISKALO_GUI_TEST_MAIN(UpdateWindowTest)
#include "UpdateWindowTest.moc"
