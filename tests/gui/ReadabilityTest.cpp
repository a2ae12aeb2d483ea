// Every window readable under a light, a dark and a high-contrast palette: the contrast of
// each text is measured on the rendered pixels, so a surface painted in fixed colours with
// the palette's text on it (or the reverse) shows up.
#include "OpenWindows.h"
#include "RenderedText.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace {

// Every ratio measured below must reach this value; a text at 3.9:1 fails, one at exactly 4.5:1
// passes.
constexpr double TextMinimum = 4.5; // WCAG 2.1, 1.4.3

// Builds a dark palette on a default QPalette: each setColor(role, colour) sets the role in all
// colour groups, and only the disabled text roles get their own grey at the end.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(0x8a, 0xc4, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xc0, 0xa0, 0xff));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    // This must come after the all-group calls above, because running those later would overwrite
    // the disabled group with white again.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x7f, 0x7f, 0x7f));
    }
    return p;
}

// Builds a high-contrast palette with black backgrounds and shades and white foregrounds and light
// shades, then gives the disabled text roles a separate colour.
QPalette highContrastPalette()
{
    QPalette p;
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
          QPalette::ToolTipBase, QPalette::Shadow, QPalette::Dark, QPalette::Mid}) {
        p.setColor(role, Qt::black);
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
          QPalette::Light, QPalette::Midlight}) {
        p.setColor(role, Qt::white);
    }
    p.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, Qt::yellow);
    p.setColor(QPalette::LinkVisited, Qt::yellow);
    p.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    // As in darkPalette, the disabled override follows the all-group calls so that they do not
    // replace it.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x3f, 0xf0, 0x3f));
    }
    return p;
}

// Shown greyed: disabled, or a caption drawn in the disabled text colour for a disabled control.
bool greyed(const QWidget* widget)
{
    // Widgets for which this returns true are skipped by checkTexts, so greyed text is never held
    // to TextMinimum.
    if (!widget->isEnabled()) {
        return true;
    }
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr) {
        return false;
    }
    // An enabled label still counts as greyed when the control it captions is disabled.
    if (label->buddy() != nullptr && !label->buddy()->isEnabled()) {
        return true;
    }
    // The second condition matters for a palette whose disabled and active WindowText are equal:
    // there, every label in the standard colour would match and be skipped.
    const QPalette standard = QApplication::palette(label);
    return label->palette().color(QPalette::WindowText) ==
               standard.color(QPalette::Disabled, QPalette::WindowText) &&
           standard.color(QPalette::Disabled, QPalette::WindowText) !=
               standard.color(QPalette::Active, QPalette::WindowText);
}

} // namespace

// Runs each window under each palette, then checks plain widget texts, edit suffixes and table
// cells and headers against TextMinimum.
class ReadabilityTest : public QObject {
    Q_OBJECT

private:
    // Application palette captured before any row changes it, restored by cleanup after every row.
    QPalette m_light;

    // Visits every descendant widget that is visible relative to the window and not greyed, and
    // hands rendered::measure the pair of callbacks that removableText supplies for it.
    static void checkTexts(QWidget* window)
    {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        int measured = 0;
        for (QWidget* widget : widgets) {
            if (!widget->isVisibleTo(window) || greyed(widget)) {
                continue;
            }
            const QString name =
                widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
            std::function<void()> remove;
            std::function<void()> restore;
            if (rendered::removableText(widget, remove, restore)) {
                const double ratio = rendered::measure(widget, remove, restore);
                // Only texts from removableText are counted, not suffixes, so a window whose sole
                // text is a suffix still fails the check at the end.
                ++measured;
                QVERIFY2(ratio >= TextMinimum,
                         qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(ratio)));
            }
            if (auto* field = qobject_cast<TAdvEdit*>(widget);
                field && !field->suffix().isEmpty()) {
                // A copy is taken first, because the remove callback clears the suffix and the
                // restore callback needs the old value to put it back.
                const QString suffix = field->suffix();
                const double ratio = rendered::measure(
                    field, [field] { field->setSuffix(QString()); },
                    [field, suffix] { field->setSuffix(suffix); });
                QVERIFY2(ratio >= TextMinimum,
                         qPrintable(QStringLiteral("%1 suffix: %2:1").arg(name).arg(ratio)));
            }
        }
        // Keeps a window whose widgets yield no measurable text from passing without any check.
        QVERIFY2(measured > 0, "no text measured");
    }

    // Cells and headers are drawn by delegates: each one's text against its own fill.
    static void checkTables(QWidget* window)
    {
        // A single screenshot serves every table, cell and header, so all measurements come from
        // the same rendered state.
        const QImage image = rendered::shot(window);
        for (QTableView* table : window->findChildren<QTableView*>()) {
            if (!table->isVisibleTo(window)) {
                continue;
            }
            QAbstractItemModel* model = table->model();
            // An empty table would otherwise pass with no cell checked.
            QVERIFY(model->rowCount() > 0); // precondition: rows to read
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QString text = index.data().toString();
                    // An About cell of a plug-in without one is a disabled button.
                    if (text == QLatin1String("-1") || table->isColumnHidden(column)) {
                        continue;
                    }
                    // The 3-pixel inset on each side turns a 100x30 cell into 94x24, and a cell 6
                    // pixels wide or narrower ends up with width 0 or less and is skipped.
                    const QRect cell = table->visualRect(index).adjusted(3, 3, -3, -3);
                    if (cell.width() <= 0) {
                        continue;
                    }
                    // visualRect is in viewport coordinates, so it is mapped into window
                    // coordinates to match the screenshot.
                    const QRect area(table->viewport()->mapTo(window, cell.topLeft()), cell.size());
                    const double ratio = rendered::contrastAgainstFill(image, area);
                    QVERIFY2(ratio >= TextMinimum, qPrintable(QStringLiteral("cell %1,%2 %3: %4:1")
                                                                  .arg(row)
                                                                  .arg(column)
                                                                  .arg(text)
                                                                  .arg(ratio)));
                }
            }
            // A hidden header only skips the header check; the continue moves on to the next
            // table.
            QHeaderView* header = table->horizontalHeader();
            if (!header->isVisibleTo(window)) {
                continue;
            }
            for (int column = 0; column < header->count(); ++column) {
                // The rectangle is in header viewport coordinates with the same 3-pixel inset: a
                // section at position 120, 80 wide, in a 24-high header gives (123, 3, 74, 18).
                const QRect section(header->sectionViewportPosition(column) + 3, 3,
                                    header->sectionSize(column) - 6, header->height() - 6);
                const QRect area(header->viewport()->mapTo(window, section.topLeft()),
                                 section.size());
                const double ratio = rendered::contrastAgainstFill(image, area);
                QVERIFY2(ratio >= TextMinimum,
                         qPrintable(QStringLiteral("header %1: %2:1").arg(column).arg(ratio)));
            }
        }
    }

private slots:
    void initTestCase() { m_light = QApplication::palette(); }

    // Runs after every data row, so a dark or high-contrast palette never carries over into the
    // next row's window.
    void cleanup() { QApplication::setPalette(m_light); }

    // Builds one row for each window name and each of the three palettes, tagged "window, palette
    // name".
    void everyTextIsReadableInEveryPalette_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPalette>("palette");
        // The light row takes whatever application palette is current when this runs, which
        // cleanup has reset to m_light.
        const std::pair<const char*, QPalette> palettes[] = {
            {"hell", QApplication::palette()},
            {"dunkel", darkPalette()},
            {"hoher Kontrast", highContrastPalette()}};
        for (const char* window : WindowNames) {
            for (const auto& [name, palette] : palettes) {
                QTest::addRow("%s, %s", window, name) << QString::fromUtf8(window) << palette;
            }
        }
    }

    void everyTextIsReadableInEveryPalette()
    {
        QFETCH(QString, window);
        QFETCH(QPalette, palette);
        // The palette is set before the window opens, so the window is created under it.
        QApplication::setPalette(palette);
        const std::unique_ptr<Opened> opened = openWindow(window);
        QVERIFY(opened != nullptr);
        // Precondition: the palette reached the window.
        QCOMPARE(opened->window->palette().color(QPalette::Window),
                 palette.color(QPalette::Window));
        rendered::keepForViewing(opened->window, QString::fromUtf8(QTest::currentDataTag()));
        // A failing QVERIFY inside checkTexts returns only from that helper, so checkTables still
        // runs on the same window.
        checkTexts(opened->window);
        checkTables(opened->window);
    }
};

FISKALO_GUI_TEST_MAIN(ReadabilityTest)
#include "ReadabilityTest.moc"
