// Every caption fits the widget that shows it, in every window; run once per scale factor
// (QT_SCALE_FACTOR set for the process by the test's definition).
#include "OpenWindows.h"
#include "RenderedText.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

namespace {

// Turns a caption into the text as drawn; "&Datei && Mehr" becomes "Datei & Mehr". Doubled
// ampersands are first swapped for a marker character, because the plain removal would otherwise
// drop both of them.
QString shownText(QString text)
{
    // An access key's ampersand is not drawn; a doubled one is drawn once.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width a caption needs beyond its text, and the width it has.
struct Room {
    // The width in pixels the caption takes as drawn: its text advance plus the style's indicator,
    // spacing, margin or frame.
    int needed = 0;
    // The width the widget offers: the label's contents rectangle, or the whole width of a button.
    int has = 0;
};

// Fills ROOM and returns true only for a non-empty caption on a label, check box, radio button or
// push button; for every other widget it returns false, and that widget is not measured.
bool roomOf(QWidget* widget, Room& room)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Wrapping and rich-text labels are skipped, since a single-line advance is not their
        // drawn width.
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            return false;
        }
        const QString text = shownText(label->text());
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        }
        // Margin is counted on both sides, indent once. A negative indent such as QLabel's default
        // of -1 counts as 0.
        room.needed = widest + 2 * label->margin() + std::max(0, label->indent());
        room.has = label->contentsRect().width();
        return true;
    }
    // Check boxes and radio buttons use different style metrics for the indicator and the gap,
    // picked by the check flag below.
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text().isEmpty()) {
            return false;
        }
        const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
        QStyle* style = button->style();
        room.needed = button->fontMetrics().horizontalAdvance(shownText(button->text())) +
                      style->pixelMetric(check ? QStyle::PM_IndicatorWidth
                                               : QStyle::PM_ExclusiveIndicatorWidth,
                                         nullptr, button) +
                      style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                               : QStyle::PM_RadioButtonLabelSpacing,
                                         nullptr, button);
        room.has = button->width();
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget); button && !button->text().isEmpty()) {
        QStyle* style = button->style();
        // The frame width is doubled for the left and right edges.
        room.needed = button->fontMetrics().horizontalAdvance(shownText(button->text())) +
                      style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        room.has = button->width();
        return true;
    }
    return false;
}

} // namespace

class FittingTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Precondition: the scale the test was started for is the one in force.
        const double wanted =
            qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QWidget probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        // Fails the whole run if QT_SCALE_FACTOR (taken as 1 when unset) is not the device pixel
        // ratio actually in force.
        QCOMPARE(probe.devicePixelRatioF(), wanted);
        if (qEnvironmentVariableIsSet("QT_FONT_DPI")) {
            QCOMPARE(probe.logicalDpiX(), qEnvironmentVariableIntValue("QT_FONT_DPI"));
        }
    }

    void everyCaptionFitsItsWidget_data()
    {
        QTest::addColumn<QString>("window");
        // Adds one data row per window, so a failure names the window in its row tag.
        for (const char* window : WindowNames) {
            QTest::newRow(window) << QString::fromUtf8(window);
        }
    }

    void everyCaptionFitsItsWidget()
    {
        QFETCH(QString, window);
        const std::unique_ptr<Opened> opened = openWindow(window);
        QVERIFY(opened != nullptr);
        rendered::keepForViewing(opened->window,
                                 window + QStringLiteral(" x") +
                                     qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
        int measured = 0;
        for (QWidget* widget : opened->window->findChildren<QWidget*>()) {
            Room room;
            // Widgets that would stay hidden when the window shows are skipped, as are widgets
            // roomOf cannot measure.
            if (!widget->isVisibleTo(opened->window) || !roomOf(widget, room)) {
                continue;
            }
            ++measured;
            QVERIFY2(room.needed <= room.has,
                     qPrintable(QStringLiteral("%1 \"%2\": needs %3, has %4")
                                    .arg(widget->objectName(), widget->property("text").toString())
                                    .arg(room.needed)
                                    .arg(room.has)));
        }
        // Guards against a window in which nothing was measured, which would otherwise pass
        // without checking anything.
        QVERIFY(measured > 0);
    }
};

FISKALO_GUI_TEST_MAIN(FittingTextTest)
#include "FittingTextTest.moc"
