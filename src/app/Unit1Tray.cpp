// The main window in the tray: hiding and coming back, minimizing, stay on top, and the
// tray menu's clipboard conversions.
#include "app/Unit1.h"
#include "calc/ClipboardAmount.h"
#include "calc/TrayConversion.h"
#include "common/Exceptions.h"
#include "controls/ReachableMenus.h"
#include "controls/SpokenResult.h"
#include "controls/TAdvEdit.h"
#include "platform/Clipboard.h"
#include "platform/ShowRequest.h"
#include "ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

const std::string NoNumberCaption = "- Keine Zahl in der Zwischenablage verfügbar -";
const std::string InvalidRateCaption = "- Ungültiger Faktor -";
const QString TrayNotice = QStringLiteral(
    "Fiskalo ist jetzt als Symbol im Systemtray. Zurück mit einem Doppelklick auf das Symbol, "
    "mit \"Hauptfenster anzeigen\" in seinem Menü oder mit dem Befehl fiskalo /zeigen.");

QAction* addTrayItem(QMenu* menu, std::string_view name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return item;
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void TForm1::createTrayIcon()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Hauptfensteranzeigen1 =
        addTrayItem(PopupMenu1, "Hauptfensteranzeigen1", QStringLiteral("&Hauptfenster anzeigen"));
    PopupMenu1->setDefaultAction(Hauptfensteranzeigen1);
    PopupMenu1->addSeparator();
    InZwischenablagekopieren1 = PopupMenu1->addMenu(QStringLiteral("In Zwischenablage &kopieren"));
    InZwischenablagekopieren1->setObjectName(QStringLiteral("InZwischenablagekopieren1"));
    for (std::size_t index = 0; index < TrayConversionCount; ++index) {
        const TrayConversionItem& conversion = TrayConversions[index];
        if (index > 0 && conversion.amount != TrayConversions[index - 1].amount) {
            InZwischenablagekopieren1->addSeparator();
        }
        m_conversionItems[index] = addTrayItem(InZwischenablagekopieren1, conversion.name,
                                               fromView(conversion.designCaption));
    }
    const auto item = [this](std::string_view name) {
        const auto found = std::find_if(
            m_conversionItems.begin(), m_conversionItems.end(),
            [name](const QAction* action) { return action->objectName() == fromView(name); });
        return found == m_conversionItems.end() ? nullptr : *found;
    };
    Brutto1 = item("Brutto1");
    BruttoPart1 = item("BruttoPart1");
    Netto1 = item("Netto1");
    NettoPart1 = item("NettoPart1");
    PopupMenu1->addSeparator();
    Beenden2 = addTrayItem(PopupMenu1, "Beenden2", QStringLiteral("&Beenden"));
    letDisabledItemsBeReached(PopupMenu1);
    letDisabledItemsBeReached(InZwischenablagekopieren1);
}

void TForm1::showTrayIcon()
{
    // Made at the first hiding: the platform's tray connection costs start-up time.
    if (TrayIcon1 == nullptr) {
        TrayIcon1 = new QSystemTrayIcon(QApplication::windowIcon(), this);
        TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
        TrayIcon1->setToolTip(QStringLiteral("Fiskalo"));
        TrayIcon1->setContextMenu(PopupMenu1);
        // A double click, or a StatusNotifier host's Activate (which Qt reports as a
        // trigger), does what the menu's default item does.
        connect(TrayIcon1, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick ||
                        reason == QSystemTrayIcon::Trigger) {
                        runGuarded(this, [this] { Hauptfensteranzeigen1Click(TrayIcon1); });
                    }
                });
    }
    TrayIcon1->setVisible(true);
}

bool TForm1::trayIconShown() const
{
    return TrayIcon1 != nullptr && TrayIcon1->isVisible();
}

void TForm1::hideTrayIcon()
{
    if (TrayIcon1 != nullptr) {
        TrayIcon1->setVisible(false);
    }
}

void TForm1::IndenSystemtrayminimieren1Click(QObject*)
{
    hideInTray();
}

void TForm1::hideInTray()
{
    if (m_inTray) {
        return;
    }
    // Without any tray the icon could never be clicked: minimizing keeps a way back.
    if (!m_services.systemTrayAvailable()) {
        if (!isMinimized()) {
            showMinimized();
        }
        return;
    }
    if (!isMinimized()) {
        m_normalPosition = pos();
    }
    m_inTray = true;
    m_focusBeforeTray = focusWidget();
    showTrayIcon();
    // Told before the window goes: a screen reader's user sees no icon appear.
    speakToScreenReader(this, TrayNotice);
    hide();
    listenForShowRequests(true);
}

void TForm1::activatedWhileHidden()
{
    // A menu's keyboard grab ends as the window hides, and the window system then hands the
    // hidden window the focus once more; Qt would put it into a field, and a screen reader
    // would name a field nobody sees. With the fields disabled Qt finds none to focus; coming
    // back enables them.
    if (m_inTray && isActiveWindow() && centralWidget() != nullptr) {
        centralWidget()->setEnabled(false);
    }
}

void TForm1::listenForShowRequests(bool on)
{
    const std::string userPath =
        on && m_services.showRequestPath ? m_services.showRequestPath() : std::string();
    const std::array<std::string, 2> paths{
        userPath, programShowRequestPath(userPath, m_services.programFolder)};
    for (std::size_t index = 0; index < paths.size(); ++index) {
        delete m_showRequestNotifiers[index];
        m_showRequestNotifiers[index] = nullptr;
        m_showRequests[index].reset();
        if (paths[index].empty()) {
            continue;
        }
        auto socket = std::make_unique<ShowRequestSocket>(paths[index]);
        if (socket->descriptor() < 0) {
            continue;
        }
        ShowRequestSocket* requests = socket.get();
        m_showRequests[index] = std::move(socket);
        m_showRequestNotifiers[index] =
            new QSocketNotifier(requests->descriptor(), QSocketNotifier::Read, this);
        connect(m_showRequestNotifiers[index], &QSocketNotifier::activated, this, [this, requests] {
            if (requests->takeRequest() && m_inTray) {
                runGuarded(this, [this] { Hauptfensteranzeigen1Click(this); });
            }
        });
    }
}

void TForm1::minimizedBySystem()
{
    // Read at every minimize, so a changed setting applies to the very next one.
    if (m_settings.MinimizeToTray && isMinimized() && !m_inTray &&
        m_services.systemTrayAvailable()) {
        hideInTray();
    }
}

void TForm1::Hauptfensteranzeigen1Click(QObject*)
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    const bool wasInTray = m_inTray;
    if (m_inTray) {
        if (centralWidget() != nullptr) {
            centralWidget()->setEnabled(true);
        }
        move(m_normalPosition);
        // What was told before the window went is not told again when it shows.
        withdrawScreenReaderNotice(this);
    }
    show();
    raise();
    activateWindow();
    if (wasInTray && m_focusBeforeTray != nullptr && m_focusBeforeTray->window() == this) {
        m_focusBeforeTray->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_inTray = false;
    hideTrayIcon();
    // Later: the request that brought the window back is still being handled.
    QTimer::singleShot(0, this, [this] {
        if (!m_inTray) {
            listenForShowRequests(false);
        }
    });
}

void TForm1::Beenden2Click(QObject*)
{
    close();
}

QPoint TForm1::normalPosition() const
{
    return m_inTray || isMinimized() ? m_normalPosition : pos();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    placeFrameAtStartPosition();
    if (!m_inTray && !isMinimized()) {
        m_normalPosition = pos();
    }
}

void TForm1::applyStayOnTop()
{
    const bool onTop = m_settings.Foreground;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* window = windowHandle();
    if (window == nullptr) {
        setWindowFlags(flags); // not created yet: takes effect when shown
        return;
    }
    // Changing the flags through the widget would recreate the native window, which hides
    // it and loses its place; the native window takes the change in place.
    overrideWindowFlags(flags);
    window->setFlags(flags);
}

void TForm1::setConversionCaptions(const std::string& caption, bool enabled)
{
    for (QAction* item : m_conversionItems) {
        item->setText(QString::fromStdString(caption));
        item->setEnabled(enabled);
    }
}

void TForm1::PopupMenu1Popup(QObject*)
{
    m_conversions = {};

    double amount = 0.0;
    try {
        // Read once, and only as much as an amount can be.
        const std::optional<std::string> text =
            m_services.clipboard->boundedText(ClipboardAmountLimit);
        if (!text) {
            setConversionCaptions(NoNumberCaption, false);
            return;
        }
        amount = parseAmount(cleanCopiedAmount(*text));
    } catch (...) {
        setConversionCaptions(NoNumberCaption, false);
        return;
    }

    const std::string rateText = AdvEdit1->text().toStdString();
    double rate = 0.0;
    try {
        rate = parseAmount(rateText);
    } catch (...) {
        setConversionCaptions(InvalidRateCaption, false);
        return;
    }

    const std::string plain = plainText(amount);
    // Enabled only once every result stands: a rate that fails one formula (-100) must not
    // leave items that offer the previous opening's results or copy nothing.
    for (QAction* item : m_conversionItems) {
        item->setEnabled(false);
    }
    std::array<TrayConversion, TrayConversionCount> conversions;
    try {
        for (std::size_t index = 0; index < TrayConversionCount; ++index) {
            conversions[index] =
                trayConversion(TrayConversions[index], amount, rate, plain, rateText,
                               [this](double value) { return FormatAmount(value); });
        }
    } catch (const EZeroDivide&) {
        setConversionCaptions(InvalidRateCaption, false); // -100 %: no net amount exists
        return;
    }
    for (std::size_t index = 0; index < TrayConversionCount; ++index) {
        m_conversionItems[index]->setText(QString::fromStdString(conversions[index].caption));
    }
    m_conversions = std::move(conversions);
    m_conversionRate = plainText(rate);
    for (QAction* item : m_conversionItems) {
        item->setEnabled(true);
    }
}

void TForm1::Brutto1Click(QObject*)
{
    copyConversion(Brutto1);
}

void TForm1::BruttoPart1Click(QObject*)
{
    copyConversion(BruttoPart1);
}

void TForm1::Netto1Click(QObject*)
{
    copyConversion(Netto1);
}

void TForm1::NettoPart1Click(QObject*)
{
    copyConversion(NettoPart1);
}

void TForm1::copyConversion(const QAction* item)
{
    const auto found = std::find(m_conversionItems.begin(), m_conversionItems.end(), item);
    if (found == m_conversionItems.end()) {
        return;
    }
    const TrayConversion& conversion =
        m_conversions[static_cast<std::size_t>(found - m_conversionItems.begin())];
    // An empty text would only wipe what the user had on the clipboard.
    if (!conversion.result.empty()) {
        m_services.clipboard->setText(conversion.result);
        recordOnTape(conversion.net, m_conversionRate, conversion.share, conversion.gross,
                     TapeComputed::Clipboard);
    }
}
