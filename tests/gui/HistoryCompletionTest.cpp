// The entry history's completion list: it never swallows a click, never offers the text
// already typed, and an entry taken from it counts as typed.
#include "TestMain.h"
#include "controls/TAdvEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

namespace {

// Sends each character as its own key click that carries only text, so the field's character
// filter and history lookup react as they do to typing, which setText would bypass.
void typeInto(QWidget* field, const QString& text)
{
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

} // namespace

class HistoryCompletionTest : public QObject {
    Q_OBJECT

private:
    // Owns both fields through Qt parenting. Resetting it in cleanup deletes them, so net and
    // gross point at deleted widgets until the next init.
    std::unique_ptr<QWidget> window;
    TAdvEdit* net = nullptr;
    TAdvEdit* gross = nullptr;

    // Leaves the gross field with each text, so the history holds them.
    void remember(const QStringList& texts)
    {
        for (const QString& text : texts) {
            // Focus must be in the gross field first, so that moving it to net counts as leaving
            // the field, which is when its text enters the history.
            gross->setFocus();
            gross->setText(text);
            net->setFocus();
        }
    }

    // The completer's popup, which is visible only while it offers entries.
    QAbstractItemView* list() const { return gross->historyCompleter()->popup(); }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 80);
        net = new TAdvEdit(window.get());
        net->setGeometry(10, 10, 100, 22);
        gross = new TAdvEdit(window.get());
        gross->setGeometry(150, 10, 100, 22);
        // Both fields accept only digits and the comma, colour their text when modified, and look
        // up their history.
        for (TAdvEdit* field : {net, gross}) {
            field->setValidChars(QStringLiteral("0123456789,"));
            field->setShowModified(true);
            field->setLookupHistory(true);
        }
        window->show();
        // Waits for the window to be active so that the setFocus calls in the tests take effect.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup() { window.reset(); }

    void listOpensForAPrefixOfAnEntry()
    {
        remember({"119", "1190"});
        gross->setFocus();
        gross->clear();
        typeInto(gross, "11");
        // "11" is a prefix of both remembered entries, so two completions are offered. The popup
        // appears only after events are processed, hence the retrying check.
        QTRY_VERIFY(list()->isVisible());
        QCOMPARE(gross->historyCompleter()->completionCount(), 2);
    }

    void noListWhenTheOnlyMatchIsTheTypedText()
    {
        remember({"119"});
        gross->setFocus();
        gross->clear();
        typeInto(gross, "119");
        // Lets any popup that would open show up before the check, so its absence means none was
        // offered.
        QCoreApplication::processEvents();
        QVERIFY(!list()->isVisible());
    }

    void clickBesideTheOpenListMovesTheFocusThere()
    {
        remember({"119", "1190"});
        gross->setFocus();
        gross->clear();
        typeInto(gross, "11");
        QTRY_VERIFY(list()->isVisible());

        // The press reaches the open list first, as it does on a real desktop.
        const QPoint global = net->mapToGlobal(net->rect().center());
        // The position is taken at the net field's centre but the press is sent to the list, which
        // is where a press goes while a popup is open.
        QMouseEvent press(QEvent::MouseButtonPress, list()->mapFromGlobal(global), global,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list(), &press);

        QVERIFY(!list()->isVisible());
        QTRY_VERIFY(net->hasFocus());
        net->clear();
        typeInto(net, "5");
        QCOMPARE(net->text(), QStringLiteral("5"));
        QCOMPARE(gross->text(), QStringLiteral("11"));
    }

    void entryTakenFromTheListCountsAsTyped()
    {
        remember({"119", "1190"});
        gross->setFocus();
        gross->clear();
        gross->setModified(false);
        typeInto(gross, "11");
        // Typing marks the field as modified. Clearing that here leaves taking the entry from the
        // list as the only thing that can set it again.
        gross->clearModified();
        QTRY_VERIFY(list()->isVisible());

        emit gross->historyCompleter()->activated(QStringLiteral("1190"));
        QCOMPARE(gross->text(), QStringLiteral("1190"));
        QVERIFY(gross->isModified());
        // With ShowModified on, a modified field draws its text in red.
        QCOMPARE(gross->palette().color(QPalette::Text), QColor(Qt::red));
    }

    void entryWithARefusedCharacterIsNotTaken()
    {
        // History from before the separator setting changed: "7.5" no longer types.
        remember({"7.5"});
        gross->setFocus();
        gross->setText(QStringLiteral("7"));
        // The point is not among the valid characters, so the chosen entry is refused and the
        // typed text stays.
        emit gross->historyCompleter()->activated(QStringLiteral("7.5"));
        QCOMPARE(gross->text(), QStringLiteral("7"));
    }

    void inputMethodTextPassesTheKeyFilter_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "12"
                                << "12";
        QTest::newRow("refused point") << "12.5"
                                       << "125";
        QTest::newRow("letters only") << "ab"
                                      << "";
        QTest::newRow("umlaut") << QStringLiteral("ä1") << "1";
    }

    void inputMethodTextPassesTheKeyFilter()
    {
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        net->setFocus();
        net->clear();
        QInputMethodEvent event;
        event.setCommitString(committed);
        // A committed string is filtered character by character: "12.5" loses its point and gives
        // "125".
        QApplication::sendEvent(net, &event);
        QCOMPARE(net->text(), expected);
    }

    void inputMethodTextGoesThroughTheKeyHandler()
    {
        // The handler can rewrite a character before the filter sees it. Turning '.' into ',' lets
        // "7.5" through as "7,5", where the point alone would have been dropped.
        net->OnKeyPress = [](TAdvEdit&, QChar& key) {
            if (key == QLatin1Char('.')) {
                key = QLatin1Char(',');
            }
        };
        net->setFocus();
        net->clear();
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("7.5"));
        QApplication::sendEvent(net, &event);
        QCOMPARE(net->text(), QStringLiteral("7,5"));
    }
};

FISKALO_GUI_TEST_MAIN(HistoryCompletionTest)
#include "HistoryCompletionTest.moc"
