// Qt's German texts: read from Qt's catalogue at the first text Qt translates, not at start.
#include "TestMain.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

namespace {

// The test takes a mapping of qtbase_de.qm into this process, as listed in /proc/self/maps, as the
// sign that the catalogue has been read.
bool catalogueMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("qtbase_de.qm");
}

} // namespace

class GermanTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void catalogueIsReadAtTheFirstTranslatedText()
    {
        const QString file =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
        QVERIFY2(QFile::exists(file), qPrintable(file + " is missing (qt6-translations-l10n)"));
        // This check holds only while nothing has been translated yet. Qt runs slots in
        // declaration order, so it comes before the data function below, which translates button
        // texts.
        QVERIFY2(!catalogueMapped(), "the catalogue was read before any text was translated");

        // "Ctrl" coming back as "Strg" is the first translated text, and it must cause the
        // catalogue to be read.
        QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_X).toString(QKeySequence::NativeText),
                 QStringLiteral("Strg+X"));
        QVERIFY(catalogueMapped());
    }

    void qtTextsAreGerman_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("german");
        // The texts are taken when the rows are built, with the catalogue already loaded by the
        // first slot; the test function only compares them.
        QTest::newRow("key name") << QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText)
                                  << QStringLiteral("Entf");
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QTest::newRow("Cancel button")
            << buttons.button(QDialogButtonBox::Cancel)->text() << QStringLiteral("Abbrechen");
        QTest::newRow("Close button")
            << buttons.button(QDialogButtonBox::Close)->text() << QStringLiteral("Schließen");
    }

    void qtTextsAreGerman()
    {
        QFETCH(QString, shown);
        QFETCH(QString, german);
        QCOMPARE(shown, german);
    }
};

FISKALO_GUI_TEST_MAIN(GermanTranslationsTest)
#include "GermanTranslationsTest.moc"
