// The about box: its pages, the system information table and the three links.
#include "info/Unit_about.h"

#include "common/Common.h"
#include "common/MakerData.h"
#include "controls/DesignFont.h"
#include "controls/THTMLStaticText.h"
#include "controls/TShader.h"
#include "help/HelpViewer.h"
#include "info/SystemInfoRows.h"
#include "info/SystemInfoText.h"
#include "info/Unit15.h"
#include "platform/Clipboard.h"
#include "platform/EmbeddedResource.h"
#include "platform/MessageService.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"
#include "ui/DialogLaunch.h"
#include "ui/Guard.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The box's fixed client size, the help topic shown on F1, and the grid's default column width and
// fixed row height in pixels.
constexpr int ClientWidth = 458;
constexpr int ClientHeight = 332;
constexpr int AboutHelpContext = 20;
constexpr int DefaultColumnWidth = 150;
constexpr int DefaultRowHeight = 16;

QFont boldFont(int pixelSize)
{
    QFont font = designFont(pixelSize);
    font.setBold(true);
    return font;
}

// Decodes UTF-8 and escapes HTML's special characters, so the maker data shows as text in the HTML
// labels.
QString htmlEscaped(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

QString fromUtf8View(std::string_view text)
{
    // Unlike htmlEscaped, this leaves the text unescaped, so any markup in it takes effect in the
    // label.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The home page as the link shows it: without its final "/".
QString visibleHomePage()
{
    std::string_view address = MakerData::HomePageAddress;
    // Only one final "/" is removed. The link's href is "1", and a click opens the full address,
    // not this text.
    if (!address.empty() && address.back() == '/') {
        address.remove_suffix(1);
    }
    return htmlEscaped(address);
}

// Tab into a text with links lands on the first link (Shift+Tab on the last), not on the
// text as a whole, where nothing is highlighted and nothing can be done.
class FirstLinkOnTab final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only focus gained by Tab or Shift+Tab is handled; a mouse click or any other reason
        // leaves the focus as it is.
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                const int key = reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab;
                // The key press is posted, not sent, so the widget receives it after the focus
                // change has finished; what the widget does with the key is up to the widget.
                QCoreApplication::postEvent(watched,
                                            new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            }
        }
        // Returning false lets the focus event reach the widget as usual.
        return false;
    }
};

} // namespace

TAbout::TAbout(const AboutServices& services, std::string versionText, QWidget* owner)
    : QDialog(owner), m_services(services), m_versionText(std::move(versionText))
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Über das Programm"));
    // The box has a title, a system menu, and minimize and close buttons, but no maximize button;
    // with the fixed size it cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(designFont(11));
    setFixedSize(ClientWidth, ClientHeight);
    // Order matters: connectHandlers connects signals of the controls that createControls made,
    // and FormCreate writes into them. FormCreate runs guarded like the other handlers.
    createControls();
    connectHandlers();
    runGuarded(this, [this] { FormCreate(); });
}

TAbout::~TAbout() = default;

void TAbout::createControls()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A 49-pixel white banner sits at the top, a 2-pixel sunken line at y 49, and the gradient
    // shader fills the rest from y 51 down, 281 pixels high.
    Panel1->setGeometry(0, 0, ClientWidth, 49);
    Panel1->setAutoFillBackground(true);
    // A fixed white banner, so its title is fixed black, whatever the desktop's palette.
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);
    StaticText2 = new QLabel(QStringLiteral("Fiskalo 2"), Panel1);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setFont(boldFont(19));
    StaticText2->move(8, 12);
    StaticText2->adjustSize();

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, 49, ClientWidth, 2);
    Bevel1 = bevel;
    Bevel1->setObjectName(QStringLiteral("Bevel1"));

    AdvPanel1 = new TShader(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setGeometry(0, 51, ClientWidth, ClientHeight - 51);
    AdvPanel1->setFromColor(QColor(0, 64, 128));
    AdvPanel1->setToColor(QColor(0, 128, 192));
    AdvPanel1->setSteps(256);
    AdvPanel1->setDirection(true);

    // The tab control is created after the shader with the same parent, so it lies above the
    // shader, and the gradient shows around its edges.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(16, 64, 425, 249);
    // The pages have no parent yet; addTab reparents them to the tab control, and the tabs appear
    // in the order of the addTab calls.
    auto* programPage = new QWidget;
    programPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* authorPage = new QWidget;
    authorPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* infoPage = new QWidget;
    infoPage->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(programPage, QStringLiteral("Das Programm"));
    PageControl1->addTab(authorPage, QStringLiteral("Der Autor"));
    PageControl1->addTab(infoPage, QStringLiteral("System-Informationen"));
    createProgramPage(programPage);
    createAuthorPage(authorPage);
    createInfoPage(infoPage);
    PageControl1->setCurrentIndex(0);
    // The page builders must run first, since they set the three HTMLStaticText pointers. One
    // filter object, owned by the dialog, serves all three texts.
    auto* firstLink = new FirstLinkOnTab(this);
    for (THTMLStaticText* text : {HTMLStaticText1, HTMLStaticText2, HTMLStaticText3}) {
        text->installEventFilter(firstLink);
    }
}

void TAbout::createProgramPage(QWidget* page)
{
    Label3 = new QLabel(QStringLiteral("Derzeitig installierte Programmversion:"), page);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(4, 14);
    Label3->adjustSize();
    StaticText3 = new QLabel(page);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setFont(boldFont(11));
    // At the designed x unless our font's label is wider than the designer's was.
    StaticText3->setGeometry(std::max(186, Label3->geometry().right() + 5), 14, 120, 16);
    // A screen reader reaches the version with Tab and reads it with its label.
    StaticText3->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Only Tab gives the version focus; a click does not.
    StaticText3->setFocusPolicy(Qt::TabFocus);
    Label3->setBuddy(StaticText3);

    HTMLStaticText1 = new THTMLStaticText(page);
    HTMLStaticText1->setObjectName(QStringLiteral("HTMLStaticText1"));
    HTMLStaticText1->setGeometry(4, 45, 405, 88);
    // Both anchors have href "1", so either one opens the terms viewer. The rights notice is
    // escaped; the fixed markup is not.
    HTMLStaticText1->setHTMLText(
        {htmlEscaped(MakerData::RightsNotice) + QStringLiteral("<BR>"), QStringLiteral("<BR>"),
         QStringLiteral("Die <a href=\"1\">Nutzungsbedingungen</a> für dieses Programm können "
                        "Sie <a href=\"1\">hier einsehen</a>.")});

    GroupBox2 = new QGroupBox(QStringLiteral("Lizenzstatus"), page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(3, 168, 411, 49);
    auto* freeware = new QLabel(QStringLiteral("Diese Software ist Freeware."), GroupBox2);
    freeware->setObjectName(QStringLiteral("StaticText1"));
    freeware->setFont(boldFont(16));
    freeware->setAlignment(Qt::AlignCenter);
    freeware->setGeometry(2, 16, 407, 26);
}

void TAbout::createAuthorPage(QWidget* page)
{
    HTMLStaticText2 = new THTMLStaticText(page);
    HTMLStaticText2->setObjectName(QStringLiteral("HTMLStaticText2"));
    HTMLStaticText2->setGeometry(8, 16, 214, 201);
    HTMLStaticText2->setLineSpacing(2);
    // Only the home page link has href "1"; it shows the address without its final "/".
    HTMLStaticText2->setHTMLText(
        {fromUtf8View(MakerData::MakerLine) + QStringLiteral("<BR>"), QStringLiteral("<BR>"),
         QStringLiteral("Informationen zum Programm im Internet finden Sie unter folgender "
                        "Adresse:<BR>"),
         QStringLiteral("<a href=\"1\">%1</a><BR>").arg(visibleHomePage()), QStringLiteral("<BR>"),
         QStringLiteral("Hier haben Sie Zugriff auf aktuelle Support-Informationen und können bei "
                        "Verfügbarkeit neuere Programmversionen herunterladen.")});

    GroupBox1 = new QGroupBox(QStringLiteral("Kontaktwege"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(228, 8, 185, 209);
    HTMLStaticText3 = new THTMLStaticText(GroupBox1);
    HTMLStaticText3->setObjectName(QStringLiteral("HTMLStaticText3"));
    HTMLStaticText3->setGeometry(8, 18, 171, 187);
    HTMLStaticText3->setLineSpacing(2);
    const QString br = QStringLiteral("<BR>");
    // Each maker field is escaped and ends with a line break; only the e-mail address is a link,
    // with href "1".
    HTMLStaticText3->setHTMLText(
        {QStringLiteral("<u>Per Post:</u><BR>"),
         QStringLiteral("<b>%1</b><BR>").arg(htmlEscaped(MakerData::FirmShortName)),
         htmlEscaped(MakerData::FirmName) + br, htmlEscaped(MakerData::Street) + br,
         htmlEscaped(MakerData::Town) + br, htmlEscaped(MakerData::Country) + br, br,
         QStringLiteral("<u>Per Fax:</u><BR>"), htmlEscaped(MakerData::FaxNumber) + br, br,
         QStringLiteral("<u>Per E-Mail:</u><BR>"),
         QStringLiteral("<a href=\"1\">%1</a>").arg(htmlEscaped(MakerData::MailAddress))});
}

void TAbout::createInfoPage(QWidget* page)
{
    // The table is created with 15 rows; LoadSystemInfo then sets the count to the number of info
    // rows.
    StringGrid1 = new QTableWidget(15, 2, page);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 419, 221);
    // The header stays hidden; screen readers read the columns' names.
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(8);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    // Row heights are fixed at 16 pixels and cannot be changed by the user, while columns can be
    // narrowed down to 8 pixels.
    StringGrid1->verticalHeader()->setMinimumSectionSize(DefaultRowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setShowGrid(true);
    // Whole rows are selected in one contiguous block, which matches the top-to-bottom span that
    // copying uses.
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the table; the arrow keys walk its cells.
    StringGrid1->setTabKeyNavigation(false);

    PopupMenu1 = new QMenu(StringGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto addAction = [this](const char* name, const QString& caption,
                                  const QKeySequence& shortcut) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        // Each action is added to the grid as well as to the menu. With this context its shortcut
        // fires only while the grid or one of its children has focus, so Ctrl+A and Ctrl+C
        // elsewhere in the box are not taken.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        StringGrid1->addAction(action);
        return action;
    };
    AlleEintrgemarkieren1 =
        addAction("AlleEintrgemarkieren1", QStringLiteral("&Alle Einträge markieren"),
                  QKeySequence(Qt::CTRL | Qt::Key_A));
    MarkierteEintrgekopieren1 =
        addAction("MarkierteEintrgekopieren1", QStringLiteral("&Markierte Einträge kopieren"),
                  QKeySequence(Qt::CTRL | Qt::Key_C));
    // Reloading has no shortcut and is reached only through the menu.
    Neuladen1 = addAction("Neuladen1", QStringLiteral("&Neu laden"), QKeySequence());
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // For a scroll area, the signal's point is in viewport coordinates, so it is mapped from
        // the viewport.
        PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(point));
    });
}

void TAbout::connectHandlers()
{
    // Each action's triggered signal calls its member handler through runGuarded, with the action
    // passed as the sender.
    const auto onTriggered = [this](QAction* action, void (TAbout::*handler)(QObject*)) {
        connect(action, &QAction::triggered, this,
                [this, action, handler] { runGuarded(action, [&] { (this->*handler)(action); }); });
    };
    onTriggered(AlleEintrgemarkieren1, &TAbout::AlleEintrgemarkieren1Click);
    onTriggered(MarkierteEintrgekopieren1, &TAbout::MarkierteEintrgekopieren1Click);
    onTriggered(Neuladen1, &TAbout::Neuladen1Click);
    // F1 shows the box's help topic.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        runGuarded(this, [this] {
            // Without a help viewer, F1 does nothing. The context is set in FormCreate, which the
            // constructor has run before the box can take keys.
            if (m_services.help != nullptr) {
                m_services.help->showTopic(m_helpContext);
            }
        });
    });
    // Each text's anchor clicks go to its own handler, which acts only on href "1".
    connectGuarded(HTMLStaticText1, &THTMLStaticText::anchorClick, this,
                   &TAbout::HTMLStaticText1AnchorClick);
    connectGuarded(HTMLStaticText2, &THTMLStaticText::anchorClick, this,
                   &TAbout::HTMLStaticText2AnchorClick);
    connectGuarded(HTMLStaticText3, &THTMLStaticText::anchorClick, this,
                   &TAbout::HTMLStaticText3AnchorClick);
}

void TAbout::FormCreate()
{
    m_helpContext = AboutHelpContext;
    StaticText3->setText(QString::fromStdString(m_versionText));
    // The accessible name includes the label text, so the version is read together with its
    // meaning when it gets focus.
    StaticText3->setAccessibleName(QStringLiteral("Programmversion ") + StaticText3->text());
    // The grid's client width less the first column's width at this moment, less 5.
    const int scrollBar = StringGrid1->verticalScrollBar()->sizeHint().width();
    // With a 419-pixel grid, a 1-pixel frame and a 17-pixel scroll bar: 419 − 2 − 17 = 400. With
    // column 1 still at its default 150, the new width is 400 − 150 − 5 = 245.
    const int clientWidth = StringGrid1->width() - 2 * StringGrid1->frameWidth() - scrollBar;
    StringGrid1->setColumnWidth(1, clientWidth - StringGrid1->columnWidth(1) - 5);
    LoadSystemInfo();
}

void TAbout::LoadSystemInfo()
{
    const InfoRows rows =
        systemInfoRows(m_services.systemInfo.facts(), m_services.decimalSeparator);
    const int count = static_cast<int>(rows.size());
    // setItem ignores cells outside the current row count, so the grid first grows to hold every
    // row. It then shrinks to exactly count, which drops rows left over from the initial 15 or
    // from an earlier load with more rows. Each setItem replaces the cell's item, and the table
    // owns it.
    StringGrid1->setRowCount(std::max(StringGrid1->rowCount(), count));
    for (int row = 0; row < count; ++row) {
        const auto& [label, value] = rows[static_cast<size_t>(row)];
        StringGrid1->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(label)));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(value)));
    }
    StringGrid1->setRowCount(count);
}

void TAbout::AlleEintrgemarkieren1Click(QObject*)
{
    StringGrid1->clearSelection();
    // Selects both columns of rows 0 to rowCount − 1; with 25 rows that is 0 to 24.
    StringGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, StringGrid1->rowCount() - 1, 1),
                                  true);
}

void TAbout::MarkierteEintrgekopieren1Click(QObject*)
{
    const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
    // Without a selection only the current row is copied. With no current row, top and bottom are
    // both −1 and the copied text is empty.
    int top = StringGrid1->currentRow();
    int bottom = top;
    if (!ranges.isEmpty()) {
        top = ranges.front().topRow();
        bottom = ranges.front().bottomRow();
        // Several ranges merge into one span from the top-most to the bottom-most row, including
        // any rows between them: ranges 2–4 and 7–8 copy rows 2 to 8.
        for (const auto& range : ranges) {
            top = std::min(top, range.topRow());
            bottom = std::max(bottom, range.bottomRow());
        }
    }
    InfoRows rows;
    // The copy takes the text the cells show, not the facts, and a cell without an item gives an
    // empty value.
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const auto cell = [this, row](int column) {
            const QTableWidgetItem* item = StringGrid1->item(row, column);
            return item ? item->text().toStdString() : std::string();
        };
        rows.emplace_back(cell(0), cell(1));
    }
    m_services.clipboard.setText(copiedRowsText(rows, top, bottom));
}

void TAbout::Neuladen1Click(QObject*)
{
    LoadSystemInfo();
}

void TAbout::HTMLStaticText1AnchorClick(THTMLStaticText*, const QString& anchor)
{
    if (anchor != QLatin1String("1")) {
        return;
    }
    // The factory runs inside DialogLaunch::logged under this log name. Each time it runs, it asks
    // for a new terms document and hands it to a new viewer, with the about box as owner widget.
    DialogLaunch::logged(
        m_services.logs, "Nutzungsbedingungen", [this]() -> std::unique_ptr<QDialog> {
            auto document = m_services.termsDocument();
            return std::make_unique<TNutzung>(m_services.messages, std::move(document), this);
        });
}

void TAbout::HTMLStaticText2AnchorClick(THTMLStaticText*, const QString& anchor)
{
    if (anchor != QLatin1String("1")) {
        return;
    }
    // The full address is opened, including any final "/" the link text leaves out.
    openLink(std::string(MakerData::HomePageAddress),
             "About: Fehler beim Starten des Browsers; Rückgabewert: ",
             "Es ist ein Fehler beim Starten des Browsers aufgetreten.");
}

void TAbout::HTMLStaticText3AnchorClick(THTMLStaticText*, const QString& anchor)
{
    if (anchor != QLatin1String("1")) {
        return;
    }
    // The "mailto:" prefix makes the opener treat the address as a mail link.
    openLink("mailto:" + std::string(MakerData::MailAddress),
             "About: Fehler beim Starten des Emailprogramms; Rückgabewert: ",
             "Es ist ein Fehler beim Starten des Email-Programms aufgetreten.");
}

void TAbout::openLink(const std::string& address, const std::string& logText,
                      const std::string& message)
{
    // Results above 32 count as success. Any other value is logged with its number, and the user
    // gets the warning.
    const int result = m_services.urls.open(address);
    if (result > 32) {
        return;
    }
    m_services.logs.ErrorLog(logText + std::to_string(result));
    m_services.messages.showMessage("Fehler", message, MessageIcon::Warning);
}
