// The update wizard's pages, buttons, the check with its wait, and the six anchors.
#include "update/Orvexupdateform.h"

#include "common/MakerData.h"
#include "controls/DesignFont.h"
#include "controls/THTMLStaticText.h"
#include "platform/Clipboard.h"
#include "platform/MessageService.h"
#include "platform/UrlOpener.h"
#include "ui/Guard.h"
#include "update/Orvexupdate.h"
#include "update/WizardPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>

#include <algorithm>

namespace {

// The dialog's fixed client size; PagesHeight of 262 leaves 301 - 262 = 39 pixels for the button
// panel below the pages.
constexpr int ClientWidth = 462;
constexpr int ClientHeight = 301;
constexpr int PagesHeight = 262;
// Both the memo's height and the amount by which showNewVersion grows the dialog, the page stack
// and the left picture column, so these stay in step.
constexpr int MemoHeight = 89;

// The text is inserted as markup without escaping; every caller in this file passes a fixed title.
QString titleText(const char* text)
{
    return QStringLiteral("<FONT size=\"+3\"><b>%1</b></FONT><BR>").arg(QString::fromUtf8(text));
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The pages are created in wizard order, so each page's stack index is its picture number minus
// one. Label1 and Memo1 are created after the pages because their parent m_rightPanel4 is set only
// by createPage for picture 4.
TOrvexUpdateForm::TOrvexUpdateForm(QWidget* owner, TOrvexUpdate* update,
                                   const UpdateServices& services)
    : QDialog(owner), m_update(update), m_services(services)
{
    setObjectName(QStringLiteral("OrvexUpdateForm"));
    setWindowTitle(QStringLiteral("Update-Prüfung"));
    // Only the title, system menu and close box are requested, so the dialog offers no minimize or
    // maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designFont());
    // Fixed so the hand-placed geometry below cannot be stretched; showNewVersion changes it once
    // when notes arrive.
    setFixedSize(ClientWidth, ClientHeight);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, ClientWidth, PagesHeight);

    TabSheet1 = createPage(
        "TabSheet1", 1, HTMLStaticText1, "HTMLStaticText1", 231,
        {titleText("Update-Prüfung"), QStringLiteral("<BR>"),
         QStringLiteral("Mit Hilfe dieser Funktion können Sie überprüfen, ob eine neue Version der "
                        "Software vorliegt. Stellen Sie hierzu bitte zunächst sicher, dass eine "),
         QStringLiteral(
             "funktionierende Verbindung ins Internet besteht und klicken Sie dann mit "
             "der Maus auf die Schaltfläche »Weiter«, um die notwendigen Informationen "),
         QStringLiteral("aus dem Internet herunterzuladen."), QStringLiteral("<BR><BR>"),
         QStringLiteral("Es werden bei der Abfrage keine persönlichen oder computerbezogenen Daten "
                        "übermittelt. Diese Funktion ruft lediglich eine Datei mit "),
         QStringLiteral("Statusinformationen vom Webserver ab, genauso, wie es auch ein "
                        "Internetbrowser tun würde.")});
    TabSheet2 = createPage(
        "TabSheet2", 2, HTMLStaticText2, "HTMLStaticText2", 95,
        {titleText("Update-Verfügbarkeit wird geprüft..."), QStringLiteral("<BR>"),
         QStringLiteral("Bitte haben Sie einen Augenblick Geduld, während das Programm sich mit "
                        "dem Server verbindet und die notwendigen Informationen herunterlädt.")});
    TabSheet3 = createPage("TabSheet3", 3, HTMLStaticText3, "HTMLStaticText3", 231,
                           {titleText("Installierte Version ist aktuell"), QStringLiteral("<BR>"),
                            QStringLiteral("Es wurde keine neue Version auf dem Server gefunden. "
                                           "Ihre Version der Software ist aktuell.")});
    TabSheet4 = createPage("TabSheet4", 4, HTMLStaticText4, "HTMLStaticText4", 207,
                           {titleText("Neue Version verfügbar!"), QStringLiteral("<BR>")});
    TabSheet5 = createPage("TabSheet5", 5, HTMLStaticText5, "HTMLStaticText5", 231,
                           {titleText("Update-Prüfung nicht möglich"), QStringLiteral("<BR>"),
                            QStringLiteral("Die Prüfung konnte nicht abgeschlossen werden. Bitte "
                                           "versuchen Sie es später noch einmal.")});

    // Placed on page 2's right panel below its text, which spans y 2 to 97, so the bar at y 120
    // does not overlap it.
    AdvProgressBar1 = new QProgressBar(HTMLStaticText2->parentWidget());
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    AdvProgressBar1->setGeometry(16, 120, 297, 18);
    AdvProgressBar1->setRange(0, 0); // runs without end
    AdvProgressBar1->setTextVisible(false);

    Label1 = new QLabel(QStringLiteral("Zur neuen Version verfügbare Anmerkungen:"), m_rightPanel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    // At least 217 pixels, and wider when the font makes the caption need more, so it is not
    // clipped.
    Label1->setGeometry(8, 225, std::max(217, Label1->sizeHint().width()), 13);
    // Label1 and Memo1 stay hidden until showNewVersion finds update notes to show.
    Label1->hide();
    Memo1 = new QPlainTextEdit(m_rightPanel4);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(6, 245, 315, MemoHeight);
    Memo1->setReadOnly(true);
    // No wrapping and fixed scroll bars keep the notes' lines as the server sent them; long lines
    // scroll sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The button panel fills the 39 pixels below the pages; showNewVersion moves it down when the
    // dialog grows.
    Panel1->setGeometry(0, PagesHeight, ClientWidth, ClientHeight - PagesHeight);
    Button1 = new QPushButton(QStringLiteral("&Abbruch"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(4, 6, 147, 25);
    // Focused, it takes Return itself; "Weiter" takes it only while no button has the focus.
    Button1->setAutoDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Weiter"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(308, 6, 147, 25);
    Button2->setDefault(true);

    // Each handler receives its own button as the sender.
    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded(Button1, [this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { runGuarded(Button2, [this] { Button2Click(Button2); }); });
    connectGuarded(HTMLStaticText4, &THTMLStaticText::anchorClick, this,
                   &TOrvexUpdateForm::HTMLStaticText4AnchorClick);
    // The wizard always opens on the introduction with Weiter focused, so Return starts the check.
    PageControl1->setCurrentWidget(TabSheet1);
    Button2->setFocus();
}

TOrvexUpdateForm::~TOrvexUpdateForm() = default;

QWidget* TOrvexUpdateForm::createPage(const char* name, int picture, THTMLStaticText*& text,
                                      const char* textName, int textHeight,
                                      const QStringList& lines)
{
    // Created without a parent; addWidget at the end places it into the page stack.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* left = new QWidget(page);
    // The white column is PagesHeight + MemoHeight = 351 tall, so it still reaches the bottom
    // after page 4 grows by the memo's height.
    left->setGeometry(0, 0, 130, PagesHeight + MemoHeight);
    left->setAutoFillBackground(true);
    QPalette white = left->palette();
    white.setColor(QPalette::Window, Qt::white);
    left->setPalette(white);
    auto* image = new QLabel(left);
    image->setObjectName(QStringLiteral("Image%1").arg(picture));
    image->setGeometry(0, 0, 128, 128);
    // The picture number selects the drawing; page 4 gets the download arrow.
    image->setPixmap(wizardPicture(picture));

    auto* right = new QWidget(page);
    // The right panel is 462 - 130 = 332 wide and as tall as the grown page, so Label1 at y 225
    // and Memo1 down to y 334 fit inside it.
    right->setGeometry(130, 0, ClientWidth - 130, PagesHeight + MemoHeight);
    text = new THTMLStaticText(right);
    text->setObjectName(QLatin1String(textName));
    text->setGeometry(6, 2, 315, textHeight);
    text->setLineSpacing(1);
    text->setHTMLText(lines);
    // Page 4's right panel is kept because Label1 and Memo1 are added to it later, below its text.
    if (picture == 4) {
        m_rightPanel4 = right;
    }
    PageControl1->addWidget(page);
    return page;
}

void TOrvexUpdateForm::Button1Click(QObject*)
{
    close();
}

void TOrvexUpdateForm::Button2Click(QObject*)
{
    // The action depends on the page shown; on TabSheet2 nothing happens, and Button2 is disabled
    // there anyway.
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet1) {
        runCheck();
    } else if (page == TabSheet3 || page == TabSheet5) {
        close();
    } else if (page == TabSheet4) {
        // The same downloadFile.empty() test chooses the button's caption in showNewVersion, so
        // the caption matches what is opened.
        openInBrowser(!m_update->downloadFile.empty() ? m_update->downloadFile
                                                      : m_update->downloadPage);
    }
}

void TOrvexUpdateForm::done(int result)
{
    // Abbruch, Escape and the close box end a running check's wait as well.
    m_closing = true;
    // The flag is set before the check is ended, so the wait loop in runCheck sees it and stops at
    // its next step.
    m_update->abortCheck();
    QDialog::done(result);
}

void TOrvexUpdateForm::runCheck()
{
    PageControl1->setCurrentWidget(TabSheet2);
    // Abbruch stays: the user may end the wait for a slow server.
    Button2->setEnabled(false);
    // True only when the published version differs; whether a false result means current or failed
    // is read from lastOutcome afterwards.
    const bool newer = m_update->searchProgramUpdate();
    // With WizardWaitSteps at 20 this waits 20 × 100 ms = 2 s, keeping the check page visible even
    // after a fast answer; processing events keeps Abbruch, Escape and the close box working
    // during the wait.
    for (int step = 0; step < m_update->WizardWaitSteps && !m_closing; ++step) {
        QThread::msleep(100);
        QApplication::processEvents();
    }
    // A closed dialog or an aborted check shows no result page.
    if (m_closing || m_update->lastOutcome() == TOrvexUpdate::CheckOutcome::Aborted) {
        close();
        return;
    }
    // Not newer: the failed page for a Failed outcome, otherwise the current page. Abbruch is
    // hidden and Weiter becomes Schließen, which closes the dialog from page 3 or 5.
    if (!newer) {
        const bool failed = m_update->lastOutcome() == TOrvexUpdate::CheckOutcome::Failed;
        Button1->hide();
        Button2->setEnabled(true);
        Button2->setText(QStringLiteral("&Schließen"));
        // Only a check that really got an answer may say the version is current.
        PageControl1->setCurrentWidget(failed ? TabSheet5 : TabSheet3);
        return;
    }
    showNewVersion();
}

void TOrvexUpdateForm::showNewVersion()
{
    // Here Button1 stays as Schließen, which closes through Button1Click, and Button2 starts the
    // download through Button2Click.
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button1->setText(QStringLiteral("&Schließen"));
    Button2->setText(m_update->downloadFile.empty() ? QStringLiteral("&Download-Seite öffnen")
                                                    : QStringLiteral("&Download starten"));
    // The lines are appended to page 4's existing title markup; this runs only once per dialog,
    // because runCheck is reached only from TabSheet1 and leaves that page.
    QStringList lines = HTMLStaticText4->htmlText();
    for (const std::string& line :
         newVersionLines(m_update->installed(), m_update->ProgrammDate, *m_update)) {
        lines.append(fromStd(line));
    }
    HTMLStaticText4->setHTMLText(lines);
    // With notes the dialog grows by 89 pixels: from 301 to 390 high, the pages from 262 to 351,
    // and the panel moves from y 262 to y 351.
    if (!m_update->updateNotes.empty()) {
        Memo1->setPlainText(fromStd(m_update->updateNotes));
        Memo1->show();
        Label1->show();
        setFixedSize(width(), height() + MemoHeight);
        PageControl1->resize(PageControl1->width(), PageControl1->height() + MemoHeight);
        Panel1->move(Panel1->x(), Panel1->y() + MemoHeight);
    }
    PageControl1->setCurrentWidget(TabSheet4);
}

void TOrvexUpdateForm::HTMLStaticText4AnchorClick(THTMLStaticText*, const QString& anchor)
{
    const std::string name = anchor.toStdString();
    // These anchor names are the hrefs of the links written by newVersionLines; any other name is
    // ignored. The clipboard gets the address as received, while opening one goes through
    // openInBrowser's check.
    if (name == "clipboard_releasenotes") {
        m_services.clipboard.setText(m_update->releaseNotes);
    } else if (name == "clipboard_download") {
        m_services.clipboard.setText(m_update->downloadPage);
    } else if (name == "clipboard_downloadfile") {
        m_services.clipboard.setText(m_update->downloadFile);
    } else if (name == "browser_downloadfile") {
        openInBrowser(m_update->downloadFile);
    } else if (name == "browser_download") {
        openInBrowser(m_update->downloadPage);
    } else if (name == "browser_releasenotes") {
        openInBrowser(m_update->releaseNotes);
    }
}

void TOrvexUpdateForm::openInBrowser(const std::string& address)
{
    MessageService& messages = m_services.messages;
    // The address must begin with MakerData::HomePageAddress as a plain text prefix; otherwise, or
    // when it is empty, a warning is shown and nothing is opened.
    if (address.empty() || !address.starts_with(MakerData::HomePageAddress)) {
        messages.showMessage("Fehler",
                             "Die Informationsdatei enthält leider keinen gültigen "
                             "Download-Pfad!",
                             MessageIcon::Warning);
        return;
    }
    // A result of 32 or less from the opener counts as a failure and shows the browser warning.
    if (m_services.urls.open(address) <= 32) {
        messages.showMessage("Fehler",
                             "Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten. "
                             "Möglicherweise ist bei Ihnen zur Zeit kein Standard-Browser "
                             "installiert oder Ihr Rechner ist nicht für das Internet "
                             "konfiguriert.",
                             MessageIcon::Warning);
    }
}
