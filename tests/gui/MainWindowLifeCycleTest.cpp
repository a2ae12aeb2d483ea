// The main window between start-up and closing: menus, tray, stay on top, the tray menu's
// clipboard conversions, the Edit menu and the closing.
#include "FormFixture.h"
#include "TestMain.h"
#include "calc/TrayConversion.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <map>
#include <stdexcept>

namespace {

// The caption expected on all four conversion items when the clipboard holds no usable number.
const QString NoNumber = QStringLiteral("- Keine Zahl in der Zwischenablage verfügbar -");
// The caption expected when the clipboard holds a number but the rate field does not. With both
// wrong, NoNumber wins, as the "abc with invalid rate" row shows.
const QString InvalidRate = QStringLiteral("- Ungültiger Faktor -");

// A clipboard that cannot be written, as when another program holds it.
class FailingClipboard final : public Clipboard {
public:
    // Always offers the text "100", so the tray popup computes conversions; only writing the
    // result fails.
    bool hasText() const override { return true; }
    std::optional<std::string> text() const override { return "100"; }
    void setText(const std::string&) override
    {
        // The exception's text must reappear in the message checked by
        // failingMenuCommandNamesTheMainWindow.
        throw std::runtime_error("Zwischenablage kann nicht geöffnet werden");
    }
};

// A clipboard whose bounded read answers as a selection too large or too slow would: nothing.
class OversizedClipboard final : public Clipboard {
public:
    bool hasText() const override { return true; }
    // The plain read gives 50 << 20 = 52,428,800 copies of '1', while the bounded read below
    // always gives nothing.
    std::optional<std::string> text() const override { return std::string(50 << 20, '1'); }
    std::optional<std::string> boundedText(std::size_t) const override
    {
        // Counted so a test can show that the bounded read was consulted; the member is mutable
        // because this method is const.
        ++boundedReads;
        return std::nullopt;
    }
    // Writes are ignored, so nothing the program copies changes what it reads.
    void setText(const std::string&) override {}
    mutable int boundedReads = 0;
};

// One row per item: caption, or "-" for a separator; "&" access keys included.
QStringList menuItemTexts(const QMenu* menu)
{
    QStringList items;
    for (const QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

void setClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

void setClipboardPicture()
{
    // A 4×4 blue image is clipboard content without any text. QClipboard takes ownership of the
    // QMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

// Qt Test class covering menus, the tray, clipboard conversions, edit commands, window states and
// closing. Before every test function and data row, init starts a fresh form with rate 19 and two
// decimals.
class MainWindowLifeCycleTest : public QObject {
    Q_OBJECT

private:
    // Owns the form, its settings, the recorded messages, the configuration folder and the
    // clipboard object. Some tests replace it with one built around a special clipboard.
    std::unique_ptr<FormFixture> fixture;
    // Points into the fixture, and is reassigned whenever a test replaces the fixture.
    TForm1* form = nullptr;

    // The four tray conversions in the order of the "copied" columns: gross from net, its VAT
    // share, net from gross, its VAT share.
    QList<QAction*> conversions() const
    {
        return {form->Brutto1, form->BruttoPart1, form->Netto1, form->NettoPart1};
    }
    // The four edit items in the order of the letters X, C, V and D used by editMenuStates.
    QList<QAction*> editItems() const
    {
        return {form->Ausschneiden1, form->Kopieren1, form->Einfgen1, form->Lschen1};
    }
    void showForm()
    {
        // Tests that send keys or move focus need a shown and active window.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // Runs the item's handler even when the item is disabled, to show what it would copy.
    std::string clipboardAfterPicking(QAction* item)
    {
        // A marker text: a handler that copies nothing leaves "unchanged" behind.
        setClipboardText(QStringLiteral("unchanged"));
        // Maps each conversion item to its click handler. at() throws std::out_of_range for any
        // other action, so only these four may be passed.
        const std::map<QAction*, void (TForm1::*)(QObject*)> handlers{
            {form->Brutto1, &TForm1::Brutto1Click},
            {form->BruttoPart1, &TForm1::BruttoPart1Click},
            {form->Netto1, &TForm1::Netto1Click},
            {form->NettoPart1, &TForm1::NettoPart1Click}};
        (form->*handlers.at(item))(item);
        return QApplication::clipboard()->text().toStdString();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        // start() leaves the window unshown; tests that need it visible call showForm.
        form = &fixture->start();
        // Two decimals, so results read like "119,00"; tests that need other rounding set it
        // themselves.
        fixture->settings.Round = 2;
        form->AdvEdit1->setText(QStringLiteral("19"));
    }

    void cleanup()
    {
        fixture.reset();
        // Clears the system clipboard so one test's content cannot leak into the next.
        QApplication::clipboard()->clear();
    }

    void mainMenuInTheDesignedOrder()
    {
        // Exactly four top-level menus, compared by menu pointer in display order.
        const QList<QAction*> bar = form->menuBar()->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar[0]->menu(), form->Datei1);
        QCOMPARE(bar[1]->menu(), form->Bearbeiten1);
        QCOMPARE(bar[2]->menu(), form->addin1);
        QCOMPARE(bar[3]->menu(), form->Hilfe1);
        QCOMPARE(form->Datei1->title(), QStringLiteral("&Datei"));
        QCOMPARE(form->Bearbeiten1->title(), QStringLiteral("&Bearbeiten"));
        QCOMPARE(form->Hilfe1->title(), QStringLiteral("&Hilfe"));
        // Separators appear as "-", and access keys keep their "&".
        QCOMPARE(
            menuItemTexts(form->Datei1),
            (QStringList{"&Einstellungen", "-", "In den &Systemtray minimieren", "-", "&Beenden"}));
        // The four edit items first, as designed; the tape after a separator, then the rates.
        QCOMPARE(
            menuItemTexts(form->Bearbeiten1),
            (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", "-",
                         "&Rechenstreifen...", "MwSt &19 % (Regelsatz)", "MwSt &7 % (ermäßigt)"}));
        QCOMPARE(menuItemTexts(form->Hilfe1),
                 (QStringList{"&Hilfe zum Hauptfenster", "-", "&Update-Prüfung (via Internet)", "-",
                              "Über d&as Programm"}));
        QCOMPARE(form->Datei1->menuAction()->statusTip(), QStringLiteral("Beendet das Programm"));
        QCOMPARE(form->Hilfe1->menuAction()->statusTip(),
                 QStringLiteral("Öffnet die Online-Hilfe"));
    }

    // An empty hint means the item has no status tip and its tooltip goes unchecked. An empty key
    // sequence means the item has no shortcut.
    void itemHintsAndShortcuts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Beenden1") << "Beenden1"
                                  << "Beendet das Programm" << QKeySequence(Qt::ALT | Qt::Key_F4);
        QTest::newRow("Inhalt1") << "Inhalt1"
                                 << "Öffnet die Online-Hilfe" << QKeySequence();
        QTest::newRow("Update") << "UpdatePrfungundSupportInternet1"
                                << "Prüft, ob diese Software-Version noch aktuell ist."
                                << QKeySequence();
        QTest::newRow("About") << "berdasProgramm1"
                               << "Informationen über das Programm und den Autor" << QKeySequence();
        QTest::newRow("Ausschneiden1") << "Ausschneiden1"
                                       << "" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("Kopieren1") << "Kopieren1"
                                   << "" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Einfgen1") << "Einfgen1"
                                  << "" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("Lschen1") << "Lschen1"
                                 << "" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
    }

    void itemHintsAndShortcuts()
    {
        QFETCH(QString, item);
        QFETCH(QString, hint);
        QFETCH(QKeySequence, shortcut);
        auto* action = form->findChild<QAction*>(item);
        QVERIFY(action);
        QCOMPARE(action->statusTip(), hint);
        if (!hint.isEmpty()) {
            QCOMPARE(action->toolTip(), hint);
        }
        QCOMPARE(action->shortcut(), shortcut);
    }

    // The tray icon stays hidden until the window is minimized to the tray. It then uses the
    // program name as tooltip, the tray popup as context menu and "Hauptfenster anzeigen" as the
    // default item.
    void trayIconAndMenu()
    {
        QVERIFY(!form->trayIconShown());
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(form->trayIconShown());
        QCOMPARE(form->TrayIcon1->toolTip(), QStringLiteral("Fiskalo"));
        QCOMPARE(form->TrayIcon1->contextMenu(), form->PopupMenu1);
        QCOMPARE(form->PopupMenu1->defaultAction(), form->Hauptfensteranzeigen1);
        QCOMPARE(menuItemTexts(form->PopupMenu1),
                 (QStringList{"&Hauptfenster anzeigen", "-", "In Zwischenablage &kopieren", "-",
                              "&Beenden"}));
        QCOMPARE(menuItemTexts(form->InZwischenablagekopieren1),
                 (QStringList{"Brutto", "BruttoPart", "-", "Netto", "NettoPart"}));
        // The submenu is made from the conversion list, and the named items are its items.
        QStringList shown;
        // Separators are skipped, so only the conversion items are compared, in order, with the
        // TrayConversions list.
        for (const QAction* item : form->InZwischenablagekopieren1->actions()) {
            if (!item->isSeparator()) {
                shown << item->objectName();
            }
        }
        QStringList listed;
        for (const TrayConversionItem& item : TrayConversions) {
            // The name is read as UTF-8 with its explicit length.
            listed << QString::fromUtf8(item.name.data(), qsizetype(item.name.size()));
        }
        QCOMPARE(shown, listed);
        QStringList named;
        for (const QAction* item : conversions()) {
            named << item->objectName();
        }
        // The helper members must be exactly these objects, so tests picking through conversions()
        // act on the real submenu items.
        QCOMPARE(named, (QStringList{"Brutto1", "BruttoPart1", "Netto1", "NettoPart1"}));
    }

    // Each row gives the clipboard text, the rate field text, the rounding setting, the four
    // captions, whether the items are enabled, and what picking each leaves on the clipboard.
    void trayConversions_data()
    {
        QTest::addColumn<QString>("clipboard"); // "<picture>" for a picture only
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("round");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("copied"); // gross, net VAT, net, gross VAT

        // 100 as net at 19 % gives gross 119,00 and share 19,00. 100 as gross gives net 100 / 1,19
        // = 84,0336…, shown as 84,03, with share 15,97.
        QTest::newRow("example")
            << "100"
            << "19" << 2
            << QStringList{"119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]",
                           "19,00 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]",
                           "84,03 [Netto zu 100 (Brutto) bei 19% MwSt.]",
                           "15,97 [MwSt.-Anteil zu 100 (Brutto) bei 19% MwSt.]"}
            << true << QStringList{"119,00", "19,00", "84,03", "15,97"};
        // Blanks and the leading zero vanish and "0100,250" is shown as "100,25", while the rate
        // keeps its typed "7,0". 100,25 × 1,07 = 107,2675 gives 107,27, and 100,25 / 1,07 =
        // 93,6916… gives 93,69.
        QTest::newRow("number shown normalised, rate as typed")
            << "  0100,250 "
            << "7,0" << 2
            << QStringList{"107,27 [Brutto zu 100,25 (Netto) bei 7,0% MwSt.]",
                           "7,02 [MwSt.-Anteil zu 100,25 (Netto) bei 7,0% MwSt.]",
                           "93,69 [Netto zu 100,25 (Brutto) bei 7,0% MwSt.]",
                           "6,56 [MwSt.-Anteil zu 100,25 (Brutto) bei 7,0% MwSt.]"}
            << true << QStringList{"107,27", "7,02", "93,69", "6,56"};
        // Round -1 leaves results unrounded: 119 and 19 without decimals, and 84,0336134453782
        // with fifteen significant digits.
        QTest::newRow("no rounding")
            << "100"
            << "19" << -1
            << QStringList{"119 [Brutto zu 100 (Netto) bei 19% MwSt.]",
                           "19 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]",
                           "84,0336134453782 [Netto zu 100 (Brutto) bei 19% MwSt.]",
                           "15,9663865546218 [MwSt.-Anteil zu 100 (Brutto) bei 19% MwSt.]"}
            << true << QStringList{"119", "19", "84,0336134453782", "15,9663865546218"};
        // A leading tab and a trailing CRLF are stripped like blanks.
        QTest::newRow("a spreadsheet cell with its line break")
            << "\t100\r\n"
            << "19" << 2
            << QStringList{"119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]",
                           "19,00 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]",
                           "84,03 [Netto zu 100 (Brutto) bei 19% MwSt.]",
                           "15,97 [MwSt.-Anteil zu 100 (Brutto) bei 19% MwSt.]"}
            << true << QStringList{"119,00", "19,00", "84,03", "15,97"};
        // The no-break space U+00A0 and the narrow no-break space U+202F are stripped as well.
        QTest::newRow("no-break spaces from a web page")
            << "\u00A0100\u202F"
            << "19" << 2
            << QStringList{"119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]",
                           "19,00 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]",
                           "84,03 [Netto zu 100 (Brutto) bei 19% MwSt.]",
                           "15,97 [MwSt.-Anteil zu 100 (Brutto) bei 19% MwSt.]"}
            << true << QStringList{"119,00", "19,00", "84,03", "15,97"};
        // Rate 0 makes gross and net equal to the amount and both shares zero.
        QTest::newRow("rate 0") << "100"
                                << "0" << 2
                                << QStringList{"100,00 [Brutto zu 100 (Netto) bei 0% MwSt.]",
                                               "0,00 [MwSt.-Anteil zu 100 (Netto) bei 0% MwSt.]",
                                               "100,00 [Netto zu 100 (Brutto) bei 0% MwSt.]",
                                               "0,00 [MwSt.-Anteil zu 100 (Brutto) bei 0% MwSt.]"}
                                << true << QStringList{"100,00", "0,00", "100,00", "0,00"};
        // Nothing to copy: picking leaves the user's clipboard alone.
        const QStringList none{"unchanged", "unchanged", "unchanged", "unchanged"};
        // The caption for rows whose clipboard holds no single number in German notation: a
        // picture, nothing, letters, a currency sign without the thousands option, two lines or a
        // decimal point.
        const QStringList noNumber{NoNumber, NoNumber, NoNumber, NoNumber};
        const QStringList invalidRate{InvalidRate, InvalidRate, InvalidRate, InvalidRate};
        QTest::newRow("no text") << "<picture>"
                                 << "19" << 2 << noNumber << false << none;
        QTest::newRow("empty text") << ""
                                    << "19" << 2 << noNumber << false << none;
        QTest::newRow("abc") << "abc"
                             << "19" << 2 << noNumber << false << none;
        QTest::newRow("currency without the thousands option")
            << "100 €"
            << "19" << 2 << noNumber << false << none;
        QTest::newRow("two cells") << "100\n200"
                                   << "19" << 2 << noNumber << false << none;
        QTest::newRow("point in German settings") << "100.5"
                                                  << "19" << 2 << noNumber << false << none;
        // A valid number with a rate of letters or an empty rate shows InvalidRate instead.
        QTest::newRow("invalid rate") << "100"
                                      << "abc" << 2 << invalidRate << false << none;
        QTest::newRow("empty rate") << "100"
                                    << "" << 2 << invalidRate << false << none;
        QTest::newRow("abc with invalid rate") << "abc"
                                               << "abc" << 2 << noNumber << false << none;
    }

    // Opens the tray popup twice, then checks the captions, the enabled states and what each pick
    // copies after the second opening.
    void trayConversions()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, rate);
        QFETCH(int, round);
        QFETCH(QStringList, captions);
        QFETCH(bool, enabled);
        QFETCH(QStringList, copied);
        // A valid opening first, so stale results would show if they were kept.
        setClipboardText(QStringLiteral("50"));
        // Called directly, as the tray does when the popup opens, to compute captions from the
        // current clipboard.
        form->PopupMenu1Popup(form->PopupMenu1);

        // A picture replaces any text, so the clipboard offers no text at all.
        clipboard == QLatin1String("<picture>") ? setClipboardPicture()
                                                : setClipboardText(clipboard);
        form->AdvEdit1->setText(rate);
        // Changed after the first opening, so only a recomputation at the second opening can show
        // its effect.
        fixture->settings.Round = round;
        form->PopupMenu1Popup(form->PopupMenu1);

        QStringList shown;
        for (QAction* item : conversions()) {
            shown << item->text();
            QCOMPARE(item->isEnabled(), enabled);
        }
        QCOMPARE(shown, captions);
        QStringList picked;
        for (QAction* item : conversions()) {
            // Handlers run even for disabled items, so the "unchanged" rows show that such an item
            // would not touch the clipboard.
            picked << QString::fromStdString(clipboardAfterPicking(item));
        }
        QCOMPARE(picked, copied);
        // No row, valid or invalid, may lead to a reported message.
        QVERIFY(fixture->messages.messages.empty());
    }

    // With the thousands option on, grouped numbers and currency signs are read. For example,
    // 1.234,56 × 1,19 = 1469,1264 is shown as "1.469,13", and 1234,56 / 1,19 = 1037,4453… as
    // "1.037,45".
    void trayConversionsWithThousandsSeparators_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("copied"); // gross, net VAT, net, gross VAT

        QTest::newRow("an amount copied from an invoice")
            << "1.234,56"
            << QStringList{"1.469,13 [Brutto zu 1.234,56 (Netto) bei 19% MwSt.]",
                           "234,57 [MwSt.-Anteil zu 1.234,56 (Netto) bei 19% MwSt.]",
                           "1.037,45 [Netto zu 1.234,56 (Brutto) bei 19% MwSt.]",
                           "197,11 [MwSt.-Anteil zu 1.234,56 (Brutto) bei 19% MwSt.]"}
            << QStringList{"1.469,13", "234,57", "1.037,45", "197,11"};
        // An ungrouped input is shown grouped in the caption with all five of its decimals, while
        // the results are rounded to two.
        QTest::newRow("an ungrouped amount, shown grouped")
            << " 1469135,79029 "
            << QStringList{"1.748.271,59 [Brutto zu 1.469.135,79029 (Netto) bei 19% MwSt.]",
                           "279.135,80 [MwSt.-Anteil zu 1.469.135,79029 (Netto) bei 19% MwSt.]",
                           "1.234.567,89 [Netto zu 1.469.135,79029 (Brutto) bei 19% MwSt.]",
                           "234.567,90 [MwSt.-Anteil zu 1.469.135,79029 (Brutto) bei 19% MwSt.]"}
            << QStringList{"1.748.271,59", "279.135,80", "1.234.567,89", "234.567,90"};
        const QStringList invoice{"1.469,13 [Brutto zu 1.234,56 (Netto) bei 19% MwSt.]",
                                  "234,57 [MwSt.-Anteil zu 1.234,56 (Netto) bei 19% MwSt.]",
                                  "1.037,45 [Netto zu 1.234,56 (Brutto) bei 19% MwSt.]",
                                  "197,11 [MwSt.-Anteil zu 1.234,56 (Brutto) bei 19% MwSt.]"};
        const QStringList invoiceCopied{"1.469,13", "234,57", "1.037,45", "197,11"};
        QTest::newRow("with its currency sign") << "1.234,56 €" << invoice << invoiceCopied;
        QTest::newRow("currency letters first, a spreadsheet's line break")
            << "EUR 1.234,56\r\n"
            << invoice << invoiceCopied;
        QTest::newRow("grouped by no-break spaces")
            << "1\u00A0234,56\u00A0€" << invoice << invoiceCopied;
        QTest::newRow("grouped by blanks, DIN 5008") << "1 234,56" << invoice << invoiceCopied;
        const QStringList noNumber{NoNumber, NoNumber, NoNumber, NoNumber};
        const QStringList none{"unchanged", "unchanged", "unchanged", "unchanged"};
        // Blank-separated groups need three digits each, so "12 34,5" is refused.
        QTest::newRow("a blank group of two") << "12 34,5 €" << noNumber << none;
        // A 5000-digit clipboard is refused rather than read.
        QTest::newRow("a long clipboard") << QString(5000, QLatin1Char('1')) << noNumber << none;
        // With grouping on, a point separates thousands, so "12.50" has a group of two and is
        // refused, like the group of four in "1.2345".
        QTest::newRow("a decimal point by habit") << "12.50" << noNumber << none;
        QTest::newRow("a group of four") << "1.2345" << noNumber << none;
    }

    void trayConversionsWithThousandsSeparators()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, copied);
        // Set before the first opening, so both openings read grouped numbers.
        fixture->settings.ThousandsSeparators = true;
        setClipboardText(QStringLiteral("50"));
        form->PopupMenu1Popup(form->PopupMenu1);

        setClipboardText(clipboard);
        form->PopupMenu1Popup(form->PopupMenu1);
        QStringList shown;
        for (QAction* item : conversions()) {
            shown << item->text();
            // Items are enabled unless every pick left "unchanged"; QStringList(n, value) builds n
            // copies of the marker.
            QCOMPARE(item->isEnabled(), copied != QStringList(qsizetype(TrayConversionCount),
                                                              QStringLiteral("unchanged")));
        }
        QCOMPARE(shown, captions);
        QStringList picked;
        for (QAction* item : conversions()) {
            picked << QString::fromStdString(clipboardAfterPicking(item));
        }
        QCOMPARE(picked, copied);
    }

    // The popup stores its four results when it opens, so changes to rate and rounding before
    // picking must not alter what is copied.
    void copyTextsAreThoseOfTheOpening()
    {
        setClipboardText(QStringLiteral("100"));
        form->PopupMenu1Popup(form->PopupMenu1);
        // Changes between opening and picking do not alter what is copied.
        form->AdvEdit1->setText(QStringLiteral("7"));
        fixture->settings.Round = 0;
        // Still 119,00 and 15,97 from rate 19 and two decimals, not values for 7 % or zero
        // decimals.
        QCOMPARE(clipboardAfterPicking(form->Brutto1), std::string("119,00"));
        QCOMPARE(clipboardAfterPicking(form->NettoPart1), std::string("15,97"));
    }

    // A rate of -100 makes 1 + rate / 100 zero, the divisor for net from gross, so all four
    // conversions must refuse.
    void rateMinus100IsAnInvalidRate()
    {
        setClipboardText(QStringLiteral("50"));
        form->PopupMenu1Popup(form->PopupMenu1);
        // The first opening shows the popup works: 50 / 1,19 = 42,016…, shown as "42,02".
        QVERIFY(form->Netto1->text().startsWith(QStringLiteral("42,02 [Netto zu 50")));

        setClipboardText(QStringLiteral("100"));
        form->AdvEdit1->setText(QStringLiteral("-100"));
        form->PopupMenu1->aboutToShow(); // as the tray does when the menu opens

        // None of the four offers a result, and none wipes the clipboard.
        for (QAction* item : conversions()) {
            QCOMPARE(item->text(), QStringLiteral("- Ungültiger Faktor -"));
            QVERIFY(!item->isEnabled());
            QCOMPARE(clipboardAfterPicking(item), std::string("unchanged"));
        }
        QVERIFY(fixture->messages.messages.empty());
    }

    // The write failure must reach the error handler. It reports the failure naming the main
    // window, Form1 of type TForm1, and logs it in ErrorLog.txt.
    void failingMenuCommandNamesTheMainWindow()
    {
        FailingClipboard failing;
        // A new fixture is built so the failing clipboard is in place before the form starts;
        // assigning it destroys the fixture from init.
        fixture = std::make_unique<FormFixture>();
        fixture->clipboard = &failing;
        form = &fixture->start();
        form->PopupMenu1Popup(form->PopupMenu1);
        // Triggering goes through the action's connection, so the exception takes the same path as
        // a real menu pick.
        form->Brutto1->trigger();
        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        QVERIFY(fixture->messages.messages.front().text.find(
                    "Zwischenablage kann nicht geöffnet werden\n\nGemeldet wurde der Fehler von "
                    "dem ObjektForm1 (TForm1).") != std::string::npos);
        QVERIFY(fixture->folder.read("ErrorLog.txt").find("(gemeldet von: Form1 (TForm1))") !=
                std::string::npos);
    }

    void aPasteByKeyReadsTheClipboardWithinBounds()
    {
        // Qt's clipboard holds a good amount, the program's bounded read says "too much":
        // Ctrl+V must go by the bounded read, as "Einfügen" and the tray menu do.
        OversizedClipboard oversized;
        fixture = std::make_unique<FormFixture>();
        fixture->clipboard = &oversized;
        form = &fixture->start();
        // Qt's clipboard holds "250", while the program's clipboard object answers the bounded
        // read with nothing.
        setClipboardText(QStringLiteral("250"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        // Exactly one bounded read shows that Ctrl+V consulted the program's clipboard object.
        QCOMPARE(oversized.boundedReads, 1);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("0")); // refused, left as it was
    }

    // Cut and delete need a selection in an editable field, copy needs a selection, and paste
    // needs a calculator field with text on the clipboard.
    void editMenuStates_data()
    {
        QTest::addColumn<QString>("field"); // focused control; "" for none of the fields
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("clipboardText");
        QTest::addColumn<QString>("enabled"); // X C V D for the four items, "-" when off

        QTest::newRow("net, selection, text") << "AdvEditBtn1" << true << true << "XCVD";
        QTest::newRow("net, selection, no text") << "AdvEditBtn1" << true << false << "XC-D";
        QTest::newRow("net, no selection, text") << "AdvEditBtn1" << false << true << "--V-";
        QTest::newRow("net, nothing") << "AdvEditBtn1" << false << false << "----";
        QTest::newRow("rate, selection") << "AdvEdit1" << true << true << "XCVD";
        QTest::newRow("computed rate, selection") << "AdvEdit2" << true << true << "-CV-";
        QTest::newRow("computed rate, no text") << "AdvEdit2" << true << false << "-C--";
        QTest::newRow("share, selection") << "AdvEditBtn3" << true << true << "-CV-";
        QTest::newRow("share, no selection") << "AdvEditBtn3" << false << true << "--V-";
        // With the focus on a tool button instead of a field, all four items are off.
        QTest::newRow("no calculator field") << "" << true << true << "----";
    }

    void editMenuStates()
    {
        QFETCH(QString, field);
        QFETCH(bool, selection);
        QFETCH(bool, clipboardText);
        QFETCH(QString, enabled);
        showForm();
        if (field.isEmpty()) {
            // Given a strong focus policy so the tool button can hold the focus.
            form->AdvEditBtn2->button()->setFocusPolicy(Qt::StrongFocus);
            form->AdvEditBtn2->button()->setFocus();
        } else {
            auto* edit = form->findChild<TAdvEdit*>(field);
            edit->setText(QStringLiteral("123"));
            edit->setFocus();
            // Selects "12" of "123", or nothing.
            selection ? edit->setSelection(0, 2) : edit->deselect();
        }
        // A picture leaves the clipboard without text.
        clipboardText ? setClipboardText(QStringLiteral("5")) : setClipboardPicture();
        // Called directly, as on opening the Edit menu, to recompute the four enabled states.
        form->Bearbeiten1Click(form->Bearbeiten1);
        QString states;
        const QString letters = QStringLiteral("XCVD");
        for (int index = 0; index < 4; ++index) {
            states += editItems()[index]->isEnabled() ? letters[index] : QLatin1Char('-');
        }
        QCOMPARE(states, enabled);
    }

    // Each row starts from "123" with "12" selected or the caret after the first character, and
    // with "7,5" on the clipboard.
    void editShortcuts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("text");      // the field's text afterwards
        QTest::addColumn<QString>("clipboard"); // the clipboard afterwards

        const QKeySequence cut(Qt::CTRL | Qt::Key_X);
        const QKeySequence copy(Qt::CTRL | Qt::Key_C);
        const QKeySequence paste(Qt::CTRL | Qt::Key_V);
        const QKeySequence remove(Qt::CTRL | Qt::Key_Delete);
        QTest::newRow("cut") << "AdvEditBtn1" << true << cut << "3"
                             << "12";
        QTest::newRow("copy") << "AdvEditBtn1" << true << copy << "123"
                              << "12";
        // Paste replaces "12" with "7,5", giving "7,53".
        QTest::newRow("paste replaces the selection") << "AdvEditBtn1" << true << paste << "7,53"
                                                      << "7,5";
        // Pasting at caret 1 gives "1" + "7,5" + "23" = "17,523".
        QTest::newRow("paste at the caret") << "AdvEditBtn1" << false << paste << "17,523"
                                            << "7,5";
        // Delete removes "12" but, unlike cut, leaves the clipboard alone.
        QTest::newRow("delete") << "AdvEditBtn1" << true << remove << "3"
                                << "7,5";
        QTest::newRow("delete without selection does nothing")
            << "AdvEditBtn1" << false << remove << "123"
            << "7,5";
        // Read-only fields ignore cut and delete, but copying from them works.
        QTest::newRow("cut in the computed rate does nothing") << "AdvEdit2" << true << cut << "123"
                                                               << "7,5";
        QTest::newRow("copy from the computed rate") << "AdvEdit2" << true << copy << "123"
                                                     << "12";
        QTest::newRow("delete in the share does nothing")
            << "AdvEditBtn3" << true << remove << "123"
            << "7,5";
    }

    void editShortcuts()
    {
        QFETCH(QString, field);
        QFETCH(bool, selection);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        showForm();
        auto* edit = form->findChild<TAdvEdit*>(field);
        edit->setText(QStringLiteral("123"));
        edit->setFocus();
        selection ? edit->setSelection(0, 2) : edit->setCursorPosition(1);
        setClipboardText(QStringLiteral("7,5"));
        QTest::keySequence(edit, keys);
        QCOMPARE(edit->text(), text);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }

    // With only a picture on the clipboard, Ctrl+V must leave "1" as it is.
    void disabledPasteShortcutDoesNothing()
    {
        showForm();
        form->AdvEditBtn1->setText(QStringLiteral("1"));
        form->AdvEditBtn1->setFocus();
        setClipboardPicture();
        QTest::keySequence(form->AdvEditBtn1, QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("1"));
        // Between openings the items stay ready to judge the next shortcut.
        for (QAction* item : editItems()) {
            QVERIFY(item->isEnabled());
        }
    }

    // With Round -1, net from gross 100 at 19 % is 84,0336134453782, longer than twelve
    // characters. A caret at 0 keeps the leading digits in view.
    void resultsAreShownFromTheirFirstDigit()
    {
        // Unrounded results are longer than the fields: their leading digits stay in view.
        showForm();
        fixture->settings.Round = -1;
        form->AdvEdit1->setText(QStringLiteral("19"));
        form->AdvEditBtn2->setText(QStringLiteral("100"));
        form->AdvEditBtn2->setFocus();
        // Emitting the signal runs the command as its button would, without a mouse click.
        emit form->AdvEditBtn1->clickBtn(); // net and share from the gross amount
        emit form->AdvEditBtn3->clickBtn(); // share and rate from both amounts
        for (TAdvEdit* field : {static_cast<TAdvEdit*>(form->AdvEditBtn1),
                                static_cast<TAdvEdit*>(form->AdvEditBtn3), form->AdvEdit2}) {
            QVERIFY2(field->text().size() > 12, qPrintable(field->text()));
            QCOMPARE(field->cursorPosition(), 0);
        }
        QVERIFY(form->AdvEditBtn1->text().startsWith(QStringLiteral("84,03")));
    }

    void shortcutsAreShownInGerman()
    {
        // Qt's own key names come from its German catalogue, as the tooltips and help say.
        const std::pair<const char*, const char*> shown[] = {
            {"Ausschneiden1", "Strg+X"}, {"Lschen1", "Strg+Entf"}, {"Beenden1", "Alt+F4"}};
        for (const auto& [item, text] : shown) {
            auto* action = form->findChild<QAction*>(QLatin1String(item));
            QVERIFY(action);
            // NativeText is the form Qt uses for display in menus.
            QCOMPARE(action->shortcut().toString(QKeySequence::NativeText), QLatin1String(text));
        }
    }

    // A double click and the plain activation used by StatusNotifier hosts bring the window back;
    // a middle click and a context-menu request do not.
    void aDoubleClickOnTheTrayIconBringsTheWindowBack_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("back");
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("activate (StatusNotifier)") << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
        QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << false;
    }

    void aDoubleClickOnTheTrayIconBringsTheWindowBack()
    {
        QFETCH(int, reason);
        QFETCH(bool, back);
        showForm();
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(form->inTray());
        auto* icon = form->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
        QVERIFY(icon);
        // Emitted directly, as the tray icon would on that activation.
        emit icon->activated(QSystemTrayIcon::ActivationReason(reason));
        // Coming back means leaving the tray state, showing the window and hiding the icon;
        // otherwise all three stay as they were.
        QCOMPARE(!form->inTray(), back);
        QCOMPARE(form->isVisible(), back);
        QCOMPARE(icon->isVisible(), !back);
    }

    // Hiding in the tray and showing again must keep the window position and restore it
    // unminimized, with the icon hidden.
    void hidingInTrayAndBack()
    {
        showForm();
        form->move(200, 150);
        const QPoint before = form->pos();
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(form->inTray());
        QVERIFY(form->isHidden());
        QVERIFY(form->trayIconShown());

        form->Hauptfensteranzeigen1->trigger();
        QVERIFY(!form->inTray());
        QVERIFY(form->isVisible());
        QVERIFY(!form->isMinimized());
        QVERIFY(!form->trayIconShown());
        QCOMPARE(form->pos(), before);
    }

    // Minimizing goes to the tray only when the setting is on and a tray is available; otherwise
    // the window is only minimized.
    void minimizing_data()
    {
        QTest::addColumn<bool>("minimizeToTray");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("inTray");
        QTest::newRow("to tray") << true << true << true;
        QTest::newRow("setting off: only minimized") << false << true << false;
        QTest::newRow("no tray: only minimized") << true << false << false;
    }

    void minimizing()
    {
        QFETCH(bool, minimizeToTray);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, inTray);
        showForm();
        // Changed on the fixture after start, so the form must query tray availability at the time
        // of minimizing.
        fixture->trayAvailable = trayAvailable;
        // Changed after start-up: read at the minimize itself.
        fixture->settings.MinimizeToTray = minimizeToTray;
        form->setWindowState(Qt::WindowMinimized);
        if (inTray) {
            // Hiding follows the state change through the event loop, hence the polling.
            QTRY_VERIFY(form->inTray());
            QVERIFY(form->isHidden());
            QVERIFY(form->trayIconShown());
        } else {
            // The wait gives an unwanted hiding the chance to happen before the checks that it did
            // not.
            QTest::qWait(50);
            QVERIFY(!form->inTray());
            QVERIFY(form->isMinimized());
            QVERIFY(!form->isHidden());
            QVERIFY(!form->trayIconShown());
        }
    }

    // Without a tray, the menu command minimizes the window instead of hiding it.
    void withoutTrayTheMenuCommandMinimizes()
    {
        showForm();
        fixture->trayAvailable = false;
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(!form->inTray());
        QVERIFY(!form->isHidden());
        QVERIFY(!form->trayIconShown());
        QTRY_VERIFY(form->isMinimized());
    }

    // Switching stay-on-top on, off and on must update the flags of both the widget and the native
    // window, while keeping the same native window, its visibility and its position.
    void stayOnTopChangesInPlace()
    {
        showForm();
        form->move(210, 170);
        const QPoint before = form->pos();
        const QWindow* native = form->windowHandle();
        for (const bool onTop : {true, false, true}) {
            fixture->settings.Foreground = onTop;
            form->applyStayOnTop();
            QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QCOMPARE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QVERIFY(form->isVisible());
            // The same native window object means it was not destroyed and recreated.
            QCOMPARE(form->windowHandle(), native);
            QCOMPARE(form->pos(), before);
        }
    }

    // A resize of the native window after showing turns the start position into the
    // client's, which a window manager reading the hints late then applies to the client.
    void theStartSizeIsSettledBeforeTheWindowIsShown()
    {
        // Creates and places the native window before it is shown.
        form->placeFrameBeforeShowing();
        QWindow* native = form->windowHandle();
        QVERIFY(native != nullptr);
        const QSize before = native->size();
        showForm();
        QTest::qWait(50);
        // The size must not change once the window is shown.
        QCOMPARE(native->size(), before);
        // The frame, not the client area, must sit at the start position.
        QCOMPARE(native->framePosition(), QPoint(328, 224));
    }

    // Closing through the tray menu while the window is hidden must still save the position it
    // had.
    void closingFromTheTrayWritesThePositionBeforeHiding()
    {
        showForm();
        form->move(230, 140);
        const QPoint before = form->pos();
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(form->isHidden());
        form->Beenden2->trigger();
        // The configuration is searched for CRLF-terminated "x=" and "y=" lines holding that
        // position.
        const std::string ini = fixture->config();
        QVERIFY(ini.find("x=" + std::to_string(before.x()) + "\r\n") != std::string::npos);
        QVERIFY(ini.find("y=" + std::to_string(before.y()) + "\r\n") != std::string::npos);
        QVERIFY(!form->trayIconShown());
    }

    // Destroys the window with the fixture, then hands the application's exception handler a
    // failure with no sender. The test passes if this neither crashes nor reaches the destroyed
    // form.
    void errorHandlerDoesNotOutliveTheWindow()
    {
        fixture.reset();
        form = nullptr;
        // With the window gone, a failure must not call into it.
        TApplication::instance()->handleException(
            nullptr, std::make_exception_ptr(std::runtime_error("late")));
    }
};

FISKALO_GUI_TEST_MAIN(MainWindowLifeCycleTest)
#include "MainWindowLifeCycleTest.moc"
