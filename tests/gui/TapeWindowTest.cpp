// The calculation tape as the user meets it: rows from the commands and the tray, the window
// with its table, copying, saving and emptying.
#include "tape/TapeWindow.h"

#include "FormFixture.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "support/OnNextModal.h"
#include "tape/TapeText.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace {

QString rowFields(const TapeRow& row)
{
    QStringList fields;
    for (const std::string& field : tapeFields(row)) {
        fields << QString::fromStdString(field);
    }
    return fields.join(QLatin1Char('|'));
}

QPushButton* buttonNamed(TapeWindow* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TapeWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;
    TForm1* form = nullptr;

    void calculate(const QString& net, const QString& gross, const QString& rate, int button)
    {
        form->AdvEditBtn1->setText(net);
        form->AdvEditBtn2->setText(gross);
        form->AdvEdit1->setText(rate);
        TAdvEditBtn* buttons[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEditBtn3};
        QTest::mouseClick(buttons[button - 1]->button(), Qt::LeftButton);
    }

    TapeWindow* openTape()
    {
        form->Rechenstreifen1->trigger();
        return form->tapeWindow();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        QVERIFY(fixture->startShown(2));
        fixture->messages.messages.clear();
    }

    void cleanup()
    {
        fixture.reset();
        form = nullptr;
    }

    void eachCompletedCommandAddsOneRowAndAFailedOneNone()
    {
        form = fixture->form.get();
        QVERIFY(form->tape().rows().empty());  // nothing before the first calculation
        QCOMPARE(form->tapeWindow(), nullptr); // and no window until it is asked for

        calculate("100", "0", "19", 2); // gross, by its button
        form->AdvEditBtn2->setText("238");
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_Return, Qt::ControlModifier); // net, by key
        calculate("100", "107", "19", 3);                                        // the rate
        calculate("abc", "0", "19", 2);                                          // refused: no row
        calculate("100", "0", "x", 2);    // refused rate: no row
        calculate("120", "100", "19", 3); // gross below net: no row
        QCOMPARE(fixture->messages.messages.size(), std::size_t(3));

        const auto& rows = form->tape().rows();
        QCOMPARE(rows.size(), std::size_t(3));
        // Time of the fixed clock; amounts as the fields show them.
        QCOMPARE(rowFields(rows[0]), QStringLiteral("14:05:09|100,00|19|19,00|119,00|Brutto"));
        QCOMPARE(rowFields(rows[1]), QStringLiteral("14:05:09|200,00|19|38,00|238,00|Netto"));
        QCOMPARE(rowFields(rows[2]), QStringLiteral("14:05:09|100,00|7,00|7,00|107,00|MwSt-Satz"));
    }

    void traysConversionsAddARowOnlyWhenSomethingIsCopied()
    {
        form = fixture->form.get();
        QApplication::clipboard()->setText(QStringLiteral("100"));
        form->PopupMenu1Popup(form->PopupMenu1);
        form->Brutto1->trigger();
        QApplication::clipboard()->setText(QStringLiteral("100")); // the pick put 119,00 there
        form->PopupMenu1Popup(form->PopupMenu1);
        form->NettoPart1->trigger();
        QApplication::clipboard()->setText(QStringLiteral("keine Zahl"));
        form->PopupMenu1Popup(form->PopupMenu1);
        form->Netto1->trigger(); // disabled, nothing to copy

        const auto& rows = form->tape().rows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rowFields(rows[0]),
                 QStringLiteral("14:05:09|100,00|19|19,00|119,00|Zwischenablage"));
        QCOMPARE(rowFields(rows[1]),
                 QStringLiteral("14:05:09|84,03|19|15,97|100,00|Zwischenablage"));
    }

    void theItemSitsAfterTheEditItemsAndStaysEnabled()
    {
        form = fixture->form.get();
        const QList<QAction*> items = form->Bearbeiten1->actions();
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[0], form->Ausschneiden1);
        QCOMPARE(items[3], form->Lschen1);
        QVERIFY(items[4]->isSeparator());
        QCOMPARE(items[5], form->Rechenstreifen1);
        QCOMPARE(form->Rechenstreifen1->text(), QStringLiteral("&Rechenstreifen..."));
        // No specified item uses its key.
        for (QAction* item :
             {form->Ausschneiden1, form->Kopieren1, form->Einfgen1, form->Lschen1}) {
            QVERIFY(item->shortcut() != form->Rechenstreifen1->shortcut());
        }
        form->setFocus(); // no calculator field: every specified item goes grey
        form->Bearbeiten1Click(form->Bearbeiten1);
        QVERIFY(!form->Kopieren1->isEnabled());
        QVERIFY(form->Rechenstreifen1->isEnabled());
    }

    void theShortcutOpensATableWithTheFocusAndEscapeClosesIt()
    {
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_R, Qt::ControlModifier);
        TapeWindow* tape = form->tapeWindow();
        QVERIFY(tape != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(tape));
        QTRY_COMPARE(QApplication::focusWidget(), tape->table());
        QVERIFY(!tape->isModal());

        // A real table for a screen reader: rows and named columns.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tape->table());
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->tableInterface()->columnCount(), 6);
        QCOMPARE(table->tableInterface()->rowCount(), 1);
        QStringList headers;
        for (int column = 0; column < 6; ++column) {
            headers << tape->table()->model()->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headers,
                 (QStringList{"Zeit", "Netto", "MwSt-Satz", "MwSt-Anteil", "Brutto", "berechnet"}));
        QCOMPARE(table->tableInterface()->cellAt(0, 4)->text(QAccessible::Name),
                 QStringLiteral("119,00"));

        // A new calculation shows at once in the open window.
        calculate("200", "0", "19", 2);
        QCOMPARE(tape->table()->model()->rowCount(), 2);

        tape->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tape));
        QTest::keyClick(tape->table(), Qt::Key_Escape);
        QVERIFY(!tape->isVisible());
    }

    void copyGivesTabTextOfTheSelectedRowsOrOfAll()
    {
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        calculate("200", "0", "19", 2);
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowActive(tape));

        QApplication::clipboard()->clear();
        QTest::mouseClick(buttonNamed(tape, "CopyButton"), Qt::LeftButton);
        const QString header = "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n";
        const QString first = "14:05:09\t100,00\t19\t19,00\t119,00\tBrutto\n";
        const QString second = "14:05:09\t200,00\t19\t38,00\t238,00\tBrutto\n";
        QCOMPARE(QApplication::clipboard()->text(), header + first + second);

        // Ctrl+C in the table copies the selected row with its header, not one cell.
        tape->table()->setFocus();
        tape->table()->selectRow(1);
        QCOMPARE(tape->chosenRows().size(), std::size_t(1));
        QApplication::clipboard()->clear();
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), header + second);
        // Ctrl+A selects every row.
        QTest::keyClick(tape->table(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), header + first + second);
    }

    void saveWritesTheCsvAndAFailureIsSaid()
    {
        form = fixture->form.get();
        calculate("1234,56", "0", "19", 2);
        CalculationTape tape;
        tape.append(form->tape().rows().front());
        const std::string target = fixture->folder.path() + "tape.csv";
        QString chosen = QString::fromStdString(target);
        RecordingMessageService messages;
        TapeWindowServices services;
        services.clipboard = fixture->clipboard;
        services.messages = &messages;
        services.chooseSaveFile = [&](QWidget*) {
            return chosen;
        };
        TapeWindow window(tape, services);

        window.saveAs();
        QCOMPARE(fixture->folder.read("tape.csv"),
                 std::string("\xEF\xBB\xBF"
                             "Zeit;Netto;MwSt-Satz;MwSt-Anteil;Brutto;berechnet\r\n"
                             "14:05:09;1234,56;19;234,57;1469,13;Brutto\r\n"));
        QVERIFY(messages.messages.empty());

        // A folder where the file should be: said, and nothing else is touched.
        chosen = QString::fromStdString(fixture->folder.path());
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(1));
        QVERIFY(messages.messages[0].text.find("konnte nicht gespeichert werden") !=
                std::string::npos);
        // A folder that does not exist: said with the system's reason.
        chosen = QString::fromStdString(fixture->folder.path() + "fehlt/tape.csv");
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(2));
        QVERIFY(messages.messages[1].text.find("fehlt/tape.csv") != std::string::npos);
        // The user cancelled: nothing happens.
        chosen.clear();
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(2));
    }

    void emptyingAsksFirstAndTheCapIsShown()
    {
        form = fixture->form.get();
        CalculationTape tape(2);
        for (const char* net : {"1", "2", "3"}) {
            tape.append({"12:00:00", net, "19", "0", "0", "Brutto"});
        }
        bool answer = false;
        int asked = 0;
        TapeWindowServices services;
        services.clipboard = fixture->clipboard;
        services.messages = &fixture->messages;
        services.askYesNo = [&](QWidget*, const QString&) {
            ++asked;
            return answer;
        };
        TapeWindow window(tape, services);
        const auto* status = window.findChild<QLabel*>(QStringLiteral("TapeStatus"));
        QVERIFY(status->text().contains(QStringLiteral("die ältesten 1 wurden entfernt")));

        window.clearTape(); // "Nein"
        QCOMPARE(asked, 1);
        QCOMPARE(tape.rows().size(), std::size_t(2));
        answer = true;
        window.clearTape();
        QCOMPARE(asked, 2);
        QVERIFY(tape.rows().empty());
        QCOMPARE(window.table()->model()->rowCount(), 0);
        QCOMPARE(status->text(), QStringLiteral("0 Berechnungen"));
    }

    void theWindowKeepsItsPlaceInASectionOfItsOwn()
    {
        form = fixture->form.get();
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowExposed(tape));
        tape->resize(600, 340);
        tape->close();
        const std::string config = fixture->config();
        QVERIFY2(config.find("[Rechenstreifen]\r\n") != std::string::npos, config.c_str());
        QVERIFY2(config.find("Width=600\r\n") != std::string::npos, config.c_str());
        QVERIFY2(config.find("Height=340\r\n") != std::string::npos, config.c_str());
    }
};

FISKALO_GUI_TEST_MAIN(TapeWindowTest)
#include "TapeWindowTest.moc"
