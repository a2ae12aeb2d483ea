// The real confirmation dialog of the message service: its buttons, their order under every
// installed style, the default button, and each way of answering or closing it.
#include "TestMain.h"
#include "platform/QtConfirmationDialog.h"
#include "platform/QtMessageService.h"
#include "support/OnNextModal.h"

#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <functional>

namespace {

using DialogAction = std::function<void(ConfirmationDialog&)>;

// Runs confirm() and acts on the dialog once it is shown.
ConfirmAnswer confirmWith(const DialogAction& action, bool* acted = nullptr)
{
    // The action is registered before confirm() is called, because confirm() does not return until
    // the dialog is answered or closed, so code placed after it could never reach the open dialog.
    onNextModal<ConfirmationDialog>([action, acted](ConfirmationDialog& dialog) {
        // The flag stays false if the callback never runs, so the caller can tell a dialog that
        // never appeared apart from one that gave the wrong answer.
        if (acted) {
            *acted = true;
        }
        action(dialog);
    });
    QtMessageService messages;
    // The layout test compares the caption and message with exactly these two strings, including
    // the blank line between the paragraphs.
    return messages.confirm("Bestätigen", "Trotzdem fortfahren?\n\nZweiter Absatz.");
}

QPushButton* buttonNamed(ConfirmationDialog& dialog, const char* name)
{
    // Buttons are found by object name ("Yes", "No", "Ignore") rather than by their German texts,
    // so changing a label or mnemonic does not break the lookups.
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Registering the type lets ConfirmAnswer serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(ConfirmAnswer)

class ConfirmationDialogTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<DialogAction>("action");
        QTest::addColumn<ConfirmAnswer>("answer");
        const auto click = [](const char* name) {
            return DialogAction([name](ConfirmationDialog& dialog) {
                QTest::mouseClick(buttonNamed(dialog, name), Qt::LeftButton);
            });
        };
        const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            return DialogAction([pressed, modifiers](ConfirmationDialog& dialog) {
                QTest::keyClick(&dialog, pressed, modifiers);
            });
        };
        QTest::newRow("click Ja") << click("Yes") << ConfirmAnswer::Yes;
        QTest::newRow("click Nein") << click("No") << ConfirmAnswer::No;
        QTest::newRow("click Ignorieren") << click("Ignore") << ConfirmAnswer::Ignore;
        // Return gives Yes only because Yes is the default button, which the layout test checks
        // separately.
        QTest::newRow("Return takes the default") << key(Qt::Key_Return) << ConfirmAnswer::Yes;
        QTest::newRow("Alt+N") << key(Qt::Key_N, Qt::AltModifier) << ConfirmAnswer::No;
        QTest::newRow("Alt+I") << key(Qt::Key_I, Qt::AltModifier) << ConfirmAnswer::Ignore;
        // Esc and the close box both give Closed, which is a different answer from No.
        QTest::newRow("Esc goes on") << key(Qt::Key_Escape) << ConfirmAnswer::Closed;
        QTest::newRow("close box goes on")
            << DialogAction([](ConfirmationDialog& dialog) { dialog.close(); })
            << ConfirmAnswer::Closed;
    }

    void answers()
    {
        QFETCH(DialogAction, action);
        QFETCH(ConfirmAnswer, answer);
        bool acted = false;
        const ConfirmAnswer given = confirmWith(action, &acted);
        // This is checked before the answer, so a dialog that never appeared is reported as such
        // instead of as a mismatched answer.
        QVERIFY2(acted, "the dialog was not shown modally");
        QCOMPARE(given, answer);
    }

    void layoutIsTheSameUnderEveryStyle_data()
    {
        QTest::addColumn<QString>("styleName");
        // There is one row per style installed on the machine, so the number of rows depends on
        // the platform.
        for (const QString& name : QStyleFactory::keys()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void layoutIsTheSameUnderEveryStyle()
    {
        QFETCH(QString, styleName);
        // The style is set before confirm() is called, so the dialog is built and laid out under
        // it.
        QApplication::setStyle(styleName);
        QStringList texts;
        QList<int> lefts;
        QString caption;
        QString message;
        bool yesIsDefault = false;
        bool yesHasFocus = false;
        bool hasIcon = false;
        bool centred = false;
        // Values are only collected inside the callback and checked after confirm() returns,
        // because a failing QCOMPARE would return from the lambda alone and leave the dialog open.
        confirmWith([&](ConfirmationDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                texts << button->text();
                // Each button's left edge is mapped into dialog coordinates, so buttons in nested
                // layouts are compared on one axis.
                lefts << button->mapTo(&dialog, QPoint(0, 0)).x();
            }
            caption = dialog.windowTitle();
            message = dialog.findChild<QLabel*>(QStringLiteral("Message"))->text();
            yesIsDefault =
                buttonNamed(dialog, "Yes")->isDefault() && !buttonNamed(dialog, "No")->isDefault();
            yesHasFocus = QApplication::focusWidget() == buttonNamed(dialog, "Yes");
            hasIcon = !dialog.findChild<QLabel*>(QStringLiteral("Image"))->pixmap().isNull();
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // Within the few pixels of a window frame.
            centred = (dialog.frameGeometry().center() - screen.center()).manhattanLength() <= 8;
            // Rejecting the dialog ends confirm(); its answer is ignored here.
            dialog.reject();
        });
        QCOMPARE(texts, (QStringList{"&Ja", "&Nein", "&Ignorieren"}));
        // The strictly rising x positions prove that the on-screen order is Ja, Nein, Ignorieren;
        // the text list only shows the order of the children.
        QVERIFY2(lefts[0] < lefts[1] && lefts[1] < lefts[2], "buttons out of order");
        QCOMPARE(caption, QStringLiteral("Bestätigen"));
        QCOMPARE(message, QStringLiteral("Trotzdem fortfahren?\n\nZweiter Absatz."));
        QVERIFY(yesIsDefault);
        QVERIFY(yesHasFocus);
        QVERIFY(hasIcon);
        QVERIFY(centred);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
FISKALO_GUI_TEST_MAIN(ConfirmationDialogTest)
#include "ConfirmationDialogTest.moc"
