// The settings dialog: rounding, highlighting, keeping the rate, stay on top, tray.
#include "config/Unit_einstellungen.h"

#include "colour/ColourText.h"
#include "config/ConfigKeys.h"
#include "controls/DesignFont.h"
#include "controls/TAdvSpinEdit.h"
#include "controls/TAdvTextColorSelector.h"
#include "help/HelpViewer.h"
#include "ui/Guard.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace {

// setFixedSize uses these values, so the dialog cannot be resized; every control sits at an
// absolute rectangle inside this area.
constexpr int ClientWidth = 314;
constexpr int ClientHeight = 224; // two rows more than designed, for CheckBox6 and CheckBox7
// Shown in the spin edit when rounding is off (Round is -1), so that ticking "Werte runden" starts
// from two places.
constexpr int DefaultDecimals = 2;

// Enabled-looking text in the window text colour, or in the desktop's grey text colour.
void paintCaption(QLabel* label, bool normal)
{
    // Only WindowText is replaced, and it is taken from the application's palette for this label
    // rather than the label's own, so repeated calls switch cleanly between the two colours; the
    // label itself stays enabled.
    QPalette colours = label->palette();
    const QPalette standard = QApplication::palette(label);
    colours.setColor(
        QPalette::WindowText,
        standard.color(normal ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    label->setPalette(colours);
}

// The width a label's or check box's caption needs; 0 for other controls. The style is asked
// without an option: a check box's own size hint measures its box at the font's resolution,
// not at the screen's, at which the style draws it.
int captionWidth(const QWidget* control)
{
    // The '&' markers are not drawn, so they are removed before the text is measured.
    const auto text = [](QString caption) {
        return caption.remove(QLatin1Char('&'));
    };
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A label needs its text's advance plus its margin and its frame on both sides.
        return label->fontMetrics().horizontalAdvance(text(label->text())) + 2 * label->margin() +
               2 * label->frameWidth();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        const QStyle* style = box->style();
        // A check box needs the text, the indicator, the spacing between them and 2 spare pixels.
        return box->fontMetrics().horizontalAdvance(text(box->text())) +
               style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) + 2;
    }
    // Buttons, the spin edit and the colour selector return 0, so place keeps their designed
    // widths.
    return 0;
}

} // namespace

TEinstellungen::TEinstellungen(AppSettings& settings, const SystemColours& systemColours,
                               HelpViewer* help, QWidget* owner)
    : QDialog(owner), m_settings(settings), m_help(help)
{
    setObjectName(QStringLiteral("Einstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    // The font is set before the controls exist: they inherit it, and captionWidth measures
    // captions with their own font metrics.
    setFont(designFont());
    setFixedSize(ClientWidth, ClientHeight);
    createControls(systemColours);
    // The handlers are connected before FormCreate, so a setChecked there that changes a box also
    // runs its handler.
    connectHandlers();
    // A failure while filling is reported with the dialog as sender; the dialog still shows.
    runGuarded(this, [this] { FormCreate(); });
}

void TEinstellungen::createControls(const SystemColours& systemColours)
{
    // Only the width can grow, never the height: CheckBox1, designed 97 wide, gets 110 if its
    // caption needs 110, and keeps 97 if it needs 80.
    const auto place = [](QWidget* control, const char* name, QRect geometry) {
        control->setObjectName(QLatin1String(name));
        // A caption keeps its designed place but gets the room its text needs: at other
        // scales and font resolutions it is wider than the designer's.
        geometry.setWidth(std::max(geometry.width(), captionWidth(control)));
        control->setGeometry(geometry);
    };
    CheckBox1 = new QCheckBox(QStringLiteral("&Werte runden"), this);
    place(CheckBox1, "CheckBox1", QRect(8, 11, 97, 17));
    Button1 = new QPushButton(QStringLiteral("&Speichern"), this);
    place(Button1, "Button1", QRect(224, 13, 83, 25));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    place(Button2, "Button2", QRect(224, 47, 83, 25));
    Button3 = new QPushButton(QStringLiteral("&Hilfe"), this);
    place(Button3, "Button3", QRect(224, 80, 83, 25));
    // A focused button takes Enter; anywhere else Enter means "Speichern".
    for (QPushButton* button : {Button1, Button2, Button3}) {
        // With autoDefault, a button that has focus becomes the default while it has focus.
        button->setAutoDefault(true);
    }
    Button1->setDefault(true);

    AdvSpinEdit1 = new TAdvSpinEdit(this);
    place(AdvSpinEdit1, "AdvSpinEdit1", QRect(122, 28, 57, 22));
    // From 0 to 18 decimal places; this is the value Button1Click stores in Round.
    AdvSpinEdit1->setRange(0, 18);
    AdvSpinEdit1->setValue(DefaultDecimals);
    AdvSpinEdit1Label = new QLabel(QStringLiteral("Nachkommastellen:"), this);
    AdvSpinEdit1Label->setObjectName(QStringLiteral("AdvSpinEdit1Label"));
    // The label is sized to its text, then placed right-aligned 4 pixels left of the spin edit and
    // centred on its 22-pixel height: a 90×13 label lands at x = 122 - 4 - 90 = 28, y = 28 + 9 / 2
    // = 32.
    AdvSpinEdit1Label->adjustSize();
    AdvSpinEdit1Label->move(122 - 4 - AdvSpinEdit1Label->width(),
                            28 + (22 - AdvSpinEdit1Label->height()) / 2);
    // The label is not made the spin edit's buddy, so the spin edit carries a name of its own for
    // screen readers.
    AdvSpinEdit1->setAccessibleName(QStringLiteral("Nachkommastellen"));

    CheckBox2 = new QCheckBox(QStringLiteral("Auf geänderte Eingaben hinweisen"), this);
    place(CheckBox2, "CheckBox2", QRect(8, 56, 209, 17));
    Label1 = new QLabel(QStringLiteral("Farbe:"), this);
    place(Label1, "Label1", QRect(24, 80, 30, 13));
    AdvTextColorSelector1 = new TAdvTextColorSelector(systemColours, this);
    place(AdvTextColorSelector1, "AdvTextColorSelector1", QRect(64, 75, 57, 23));
    AdvTextColorSelector1->setAccessibleName(QStringLiteral("Farbe"));
    Label1->setBuddy(AdvTextColorSelector1); // read with the colour it names
    CheckBox5 = new QCheckBox(QStringLiteral("MwSt.-Satz beim Beenden merken"), this);
    place(CheckBox5, "CheckBox5", QRect(8, 104, 201, 17));
    CheckBox3 = new QCheckBox(QStringLiteral("Immer im Vordergrund"), this);
    place(CheckBox3, "CheckBox3", QRect(8, 128, 137, 17));
    CheckBox4 = new QCheckBox(QStringLiteral("In den Systemtray minimieren"), this);
    place(CheckBox4, "CheckBox4", QRect(8, 152, 169, 17));
    CheckBox6 =
        new QCheckBox(QStringLiteral("&Kaufmännisch runden (wie in der Buchhaltung)"), this);
    place(CheckBox6, "CheckBox6", QRect(8, 176, 290, 17));
    CheckBox6->setToolTip(
        QStringLiteral("Halbe Cent werden an den angezeigten Stellen entschieden: "
                       "Netto 0,50 bei 19 % ergibt brutto 0,60 statt 0,59."));
    CheckBox7 = new QCheckBox(QStringLiteral("&Tausenderpunkte"), this);
    place(CheckBox7, "CheckBox7", QRect(8, 200, 290, 17));
    CheckBox7->setToolTip(
        QStringLiteral("Ergebnisse werden in Dreiergruppen geschrieben (1.469.135,79), und "
                       "so geschriebene Beträge werden gelesen."));

    // Tab follows this chain rather than the drawn order, so CheckBox5, drawn between the colour
    // and CheckBox3, is reached after CheckBox4.
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, AdvSpinEdit1);
    setTabOrder(AdvSpinEdit1, CheckBox2);
    setTabOrder(CheckBox2, AdvTextColorSelector1);
    setTabOrder(AdvTextColorSelector1, CheckBox3);
    setTabOrder(CheckBox3, CheckBox4);
    setTabOrder(CheckBox4, CheckBox5);
    setTabOrder(CheckBox5, CheckBox6);
    setTabOrder(CheckBox6, CheckBox7);
    CheckBox1->setFocus();
}

void TEinstellungen::connectHandlers()
{
    // Each handler is wrapped so that anything it throws reaches runGuarded with the control as
    // sender; the signal's arguments are dropped, and the handlers read the controls' state
    // instead.
    const auto handle = [this](auto* sender, auto signal,
                               void (TEinstellungen::*handler)(QObject*)) {
        QObject::connect(sender, signal, this, [this, sender, handler] {
            runGuarded(sender, [&] { (this->*handler)(sender); });
        });
    };
    handle(CheckBox1, &QCheckBox::toggled, &TEinstellungen::CheckBox1Click);
    handle(CheckBox2, &QCheckBox::toggled, &TEinstellungen::CheckBox2Click);
    handle(Button1, &QPushButton::clicked, &TEinstellungen::Button1Click);
    handle(Button2, &QPushButton::clicked, &TEinstellungen::Button2Click);
    handle(Button3, &QPushButton::clicked, &TEinstellungen::Button3Click);
    // The platform's help key shows the same topic as "Hilfe"; a failure there is reported with
    // the dialog as sender.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    QObject::connect(help, &QShortcut::activated, this, [this] {
        runGuarded(this, [this] {
            if (m_help) {
                m_help->showTopic(helpContext);
            }
        });
    });
}

void TEinstellungen::FormCreate()
{
    // Any Round of -1 or below means no rounding: Round 4 ticks the box and shows 4, while Round
    // -1 leaves it unticked and shows 2.
    const bool rounded = m_settings.Round > -1;
    CheckBox1->setChecked(rounded);
    AdvSpinEdit1->setValue(rounded ? m_settings.Round : DefaultDecimals);
    const bool highlighted = m_settings.HighlightChanges != ConfigKeys::HighlightNone;
    CheckBox2->setChecked(highlighted);
    // Red is set before anything can fail, and it stays when highlighting is off, so ticking the
    // box later offers red.
    AdvTextColorSelector1->setSelectedColor(clRed);
    CheckBox5->setChecked(m_settings.KeepVAT);
    CheckBox3->setChecked(m_settings.Foreground);
    CheckBox4->setChecked(m_settings.MinimizeToTray);
    CheckBox6->setChecked(m_settings.CommercialRounding);
    CheckBox7->setChecked(m_settings.ThousandsSeparators);
    // toggled fires only on a change, so a box that stays unticked would not disable its controls;
    // both handlers are called here once.
    CheckBox1Click(CheckBox1);
    CheckBox2Click(CheckBox2);
    // Last: a colour text that cannot be read throws here, and the dialog still opens with
    // every other value and red, so that saving repairs the file.
    if (highlighted) {
        AdvTextColorSelector1->setSelectedColor(colourFromText(m_settings.HighlightChanges));
    }
}

void TEinstellungen::CheckBox1Click(QObject*)
{
    // Commercial rounding only matters with rounding on, so CheckBox6 is enabled together with the
    // spin edit.
    const bool on = CheckBox1->isChecked();
    AdvSpinEdit1->setEnabled(on);
    CheckBox6->setEnabled(on);
    paintCaption(AdvSpinEdit1Label, on);
}

void TEinstellungen::CheckBox2Click(QObject*)
{
    const bool on = CheckBox2->isChecked();
    AdvTextColorSelector1->setEnabled(on);
    paintCaption(Label1, on);
}

// This is the only place the dialog writes to the caller's settings, all of them before accept;
// Button2Click and closing the window leave them unchanged.
void TEinstellungen::Button1Click(QObject*)
{
    // With rounding off, -1 is stored and the spin edit's value is dropped.
    m_settings.Round = CheckBox1->isChecked() ? AdvSpinEdit1->value() : -1;
    // With highlighting off, the HighlightNone key replaces any colour, the same key FormCreate
    // compares against.
    m_settings.HighlightChanges = CheckBox2->isChecked()
                                      ? colourToText(AdvTextColorSelector1->selectedColor())
                                      : std::string(ConfigKeys::HighlightNone);
    m_settings.KeepVAT = CheckBox5->isChecked();
    m_settings.Foreground = CheckBox3->isChecked();
    m_settings.MinimizeToTray = CheckBox4->isChecked();
    m_settings.CommercialRounding = CheckBox6->isChecked();
    m_settings.ThousandsSeparators = CheckBox7->isChecked();
    accept();
}

void TEinstellungen::Button2Click(QObject*)
{
    reject();
}

// The dialog stays open while help shows; without a help viewer the button does nothing.
void TEinstellungen::Button3Click(QObject*)
{
    if (m_help) {
        m_help->showTopic(helpContext);
    }
}
