// What the calculator fields show: a result longer than the field, and a changed value in a
// highlight colour that the field's background swallows.
#include "FormFixture.h"
#include "RenderedText.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"

#include <QAccessible>
#include <QClipboard>
#include <QToolButton>

namespace {

QPalette darkFields()
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, Qt::white);
    return p;
}

// The strongest contrast of any pixel inside the field's frame against its background.
double strongestInside(TAdvEdit* field)
{
    const QImage image = rendered::shot(field);
    double best = 0.0;
    const QRgb behind = field->palette().color(QPalette::Base).rgb();
    const QRect inside = field->rect().adjusted(3, 3, -3, -3);
    const double ratio = image.devicePixelRatio();
    for (int y = int(inside.top() * ratio); y <= int(inside.bottom() * ratio); ++y) {
        for (int x = int(inside.left() * ratio); x <= int(inside.right() * ratio); ++x) {
            best = std::max(best, rendered::contrast(image.pixel(x, y), behind));
        }
    }
    return best;
}

} // namespace

class FieldDisplayTest : public QObject {
    Q_OBJECT

private:
    QPalette m_light;

private slots:
    void initTestCase() { m_light = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_light); }

    void longResultEndsInAnEllipsisWithoutTheFocus()
    {
        FormFixture fixture;
        QVERIFY(fixture.startShown(-1)); // "Werte runden" off
        TForm1& form = *fixture.form;
        form.AdvEditBtn2->setText(QStringLiteral("2000"));
        form.AdvEdit1->setText(QStringLiteral("19"));
        QTest::mouseClick(form.AdvEditBtn1->button(), Qt::LeftButton);
        TAdvEdit* field = form.AdvEditBtn1;
        const QString whole = field->text();
        QCOMPARE(whole, QStringLiteral("1680,67226890756"));
        form.AdvEdit1->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        // Precondition: the value is wider than the field.
        QVERIFY(field->fontMetrics().horizontalAdvance(whole) > form.AdvEditBtn1->button()->x());

        // The field shows a beginning of the value with the ellipsis after it, drawn as the
        // field draws a text that fits.
        const QImage shown = rendered::shot(field);
        rendered::keepForViewing(field->window(), QStringLiteral("langes Ergebnis"));
        int matched = -1;
        for (int length = 1; length < whole.size() && matched < 0; ++length) {
            field->setText(whole.left(length) + QChar(0x2026));
            if (rendered::shot(field) == shown) {
                matched = length;
            }
        }
        field->setText(whole);
        QVERIFY2(matched >= 6, qPrintable(QStringLiteral("shown as %1…").arg(matched)));
        QCOMPARE(rendered::shot(field), shown);

        // The whole value stays in the field's text, its tooltip, its copy and what a screen
        // reader reads.
        QCOMPARE(field->toolTip(), whole);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Value), whole);
        field->selectAll();
        field->copy();
        QCOMPARE(QApplication::clipboard()->text(), whole);

        // With the focus the field scrolls through the value as a line edit does.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setCursorPosition(0);
        field->deselect();
        const QImage focused = rendered::shot(field);
        field->setText(whole.left(matched) + QChar(0x2026));
        field->setCursorPosition(0);
        QVERIFY(rendered::shot(field) != focused);
        field->setText(whole);
    }

    void changedValueHasASecondCueWhereItsColourIsFaint_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("cue");
        const QPalette light = QApplication::palette();
        QTest::newRow("Gelb on white") << light << QColor(0xff, 0xff, 0x00) << true;
        QTest::newRow("Rot on white") << light << QColor(0xff, 0x00, 0x00) << false;
        QTest::newRow("Navy on dark") << darkFields() << QColor(0x00, 0x00, 0x80) << true;
        QTest::newRow("Schwarz on dark") << darkFields() << QColor(0x00, 0x00, 0x00) << true;
        QTest::newRow("Gelb on dark") << darkFields() << QColor(0xff, 0xff, 0x00) << false;
    }

    void changedValueHasASecondCueWhereItsColourIsFaint()
    {
        QFETCH(QPalette, palette);
        QFETCH(QColor, colour);
        QFETCH(bool, cue);
        QApplication::setPalette(palette);
        FormFixture fixture;
        QVERIFY(fixture.startShown(2));
        TForm1& form = *fixture.form;
        TAdvEdit* field = form.AdvEdit1;
        field->setModifiedColor(colour);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_5);
        QVERIFY(field->modifiedMarkShown()); // precondition: the change is marked
        form.AdvEditBtn1->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        const double colourContrast =
            rendered::contrast(colour, field->palette().color(QPalette::Base));

        rendered::keepForViewing(field->window(), QStringLiteral("Markierung ") +
                                                      QString::fromUtf8(QTest::currentDataTag()));
        const double strongest = strongestInside(field);
        if (cue) {
            QVERIFY2(strongest >= 3.0, qPrintable(QString::number(strongest)));
        } else {
            // Nothing but the chosen colour: the field looks as it always did.
            QVERIFY2(strongest <= colourContrast + 0.01, qPrintable(QString::number(strongest)));
        }
        // Calculated, the cue goes with the colour.
        field->clearModified();
        QVERIFY(!field->modifiedMarkShown());
        QVERIFY2(strongestInside(field) >= 4.5, "the plain text is readable");
    }
};

FISKALO_GUI_TEST_MAIN(FieldDisplayTest)
#include "FieldDisplayTest.moc"
