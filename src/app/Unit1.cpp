// The main window's construction, controls, menu and error handler.
#include "app/Unit1.h"

#include "calc/ClipboardAmount.h"
#include "common/Common.h"
#include "controls/DesignFont.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "controls/TShader.h"
#include "platform/Clipboard.h"
#include "platform/MessageService.h"
#include "platform/ShowRequest.h"
#include "tape/TapeWindow.h"
#include "ui/Guard.h"
#include "ui/TApplication.h"
#include "update/Orvexupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

namespace {

constexpr int ClientWidth = 394;
constexpr int ClientHeight = 85;
constexpr int DesignLeft = 328;
constexpr int DesignTop = 224;

} // namespace

TForm1::TForm1(AppSettings& settings, ProgramPaths& paths, FormServices services, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_paths(paths), m_services(std::move(services))
{
    if (!hasRequiredServices(m_services)) {
        throw std::invalid_argument("TForm1: a required service is missing");
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(designFont(11));
    createControls();
    createMenu();
    createTrayIcon();
    createUpdateComponent();
    describeControls();
    connectHandlers();
    move(DesignLeft, DesignTop);
    m_startPosition = pos();
    runGuarded(this, [this] { FormCreate(); });
    askAboutPluginFailures();
    m_store.noteRateAfterStart(AdvEdit1->text().toStdString());
}

TForm1::~TForm1()
{
    // The exception event calls this window; it must not outlive it.
    if (TApplication* application = TApplication::instance()) {
        application->setOnException(nullptr);
    }
    // The tape window follows the tape, a member that goes before the window's children.
    delete m_tapeWindow;
}

void TForm1::createControls()
{
    Shader1 = new TShader(this);
    Shader1->setObjectName(QStringLiteral("Shader1"));
    Shader1->setFixedSize(ClientWidth, ClientHeight);
    Shader1->setFromColor(QColor(0x31, 0x6A, 0xC5)); // 12937777
    Shader1->setToColor(Qt::white);
    Shader1->setSteps(100);
    Shader1->setDirection(false);
    Shader1->setTextColor(Qt::black);
    setCentralWidget(Shader1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const auto makeLabel = [this](const char* name, const QString& caption, QRect geometry) {
        auto* label = new QLabel(caption, Shader1);
        label->setObjectName(QLatin1String(name));
        label->setFont(designFont(16));
        label->setGeometry(geometry);
        return label;
    };
    Label1 = makeLabel("Label1", QStringLiteral("Netto-Betrag:"), QRect(8, 16, 96, 20));
    Label2 = makeLabel("Label2", QStringLiteral("Brutto-Betrag:"), QRect(280, 16, 101, 20));

    const auto place = [this](TAdvEdit* field, const char* name, QRect geometry) {
        field->setObjectName(QLatin1String(name));
        field->setGeometry(geometry);
        field->setText(QStringLiteral("0"));
        field->setValidChars(QStringLiteral("0123456789,."));
        field->setModifiedColor(Qt::red);
    };
    AdvEditBtn1 = new TAdvEditBtn(Shader1);
    place(AdvEditBtn1, "AdvEditBtn1", QRect(8, 40, 105, 21));
    AdvEditBtn2 = new TAdvEditBtn(Shader1);
    place(AdvEditBtn2, "AdvEditBtn2", QRect(280, 40, 105, 21));
    AdvEdit1 = new TAdvEdit(Shader1);
    place(AdvEdit1, "AdvEdit1", QRect(184, 8, 81, 21));
    AdvEditBtn3 = new TAdvEditBtn(Shader1);
    place(AdvEditBtn3, "AdvEditBtn3", QRect(184, 32, 81, 21));
    AdvEdit2 = new TAdvEdit(Shader1);
    place(AdvEdit2, "AdvEdit2", QRect(184, 56, 81, 21));

    AdvEdit1->setLabelCaption(QStringLiteral("MwSt:"));
    AdvEdit1->setSuffix(QStringLiteral(" %"));
    AdvEditBtn3->setLabelCaption(QStringLiteral("Anteil:"));
    AdvEditBtn3->setEditorEnabled(false);
    AdvEdit2->setLabelCaption(QStringLiteral("Berechnet:"));
    AdvEdit2->setSuffix(QStringLiteral(" %"));
    AdvEdit2->setReadOnly(true);

    for (TAdvEdit* field :
         {static_cast<TAdvEdit*>(AdvEditBtn1), static_cast<TAdvEdit*>(AdvEditBtn2), AdvEdit1}) {
        field->setShowModified(true);
        field->setLookupHistory(true);
    }
    // The German standard and reduced rates, offered before they were ever typed.
    AdvEdit1->addHistoryEntries({QStringLiteral("19"), QStringLiteral("7")});
    setTabOrder(AdvEditBtn1, AdvEditBtn2);
    setTabOrder(AdvEditBtn2, AdvEdit1);
    setTabOrder(AdvEdit1, AdvEditBtn3);
    setTabOrder(AdvEditBtn3, AdvEdit2);
}

void TForm1::connectHandlers()
{
    connectGuarded(AdvEditBtn1, &TAdvEditBtn::clickBtn, this, &TForm1::AdvEditBtn1ClickBtn);
    connectGuarded(AdvEditBtn2, &TAdvEditBtn::clickBtn, this, &TForm1::AdvEditBtn2ClickBtn);
    connectGuarded(AdvEditBtn3, &TAdvEditBtn::clickBtn, this, &TForm1::AdvEditBtn3ClickBtn);
    const auto keyFilter = [this](void (TForm1::*handler)(TAdvEdit&, QChar&)) {
        return [this, handler](TAdvEdit& sender, QChar& key) {
            runGuarded(&sender, [&] { (this->*handler)(sender, key); });
        };
    };
    AdvEditBtn1->OnKeyPress = keyFilter(&TForm1::AdvEditBtn1KeyPress);
    AdvEditBtn2->OnKeyPress = keyFilter(&TForm1::AdvEditBtn2KeyPress);
    AdvEdit1->OnKeyPress = keyFilter(&TForm1::AdvEdit1KeyPress);
    for (TAdvEdit* field :
         {static_cast<TAdvEdit*>(AdvEditBtn1), static_cast<TAdvEdit*>(AdvEditBtn2), AdvEdit1}) {
        field->OnCleanPaste = [this](const QString& text) {
            return QString::fromStdString(cleanCopiedAmount(text.toStdString()));
        };
        if (m_services.clipboard != nullptr) {
            // The same bounded read as "Einfügen": a huge or silent selection costs nothing.
            field->OnReadClipboard = [this]() -> std::optional<QString> {
                const std::optional<std::string> text =
                    m_services.clipboard->boundedText(ClipboardAmountLimit);
                return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
            };
            field->OnReadSelection = [this]() -> std::optional<QString> {
                const std::optional<std::string> text =
                    m_services.clipboard->boundedSelectionText(ClipboardAmountLimit);
                return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
            };
        }
    }
    connectMenuHandlers();
    watchEditShortcuts();
}

void TForm1::AppException(const SenderIdentity& sender, const std::exception& failure)
{
    m_services.messages->showMessage(
        "Unerwarteter Fehler", unexpectedErrorMessage(failure.what(), sender), MessageIcon::Error);
    m_services.logs->ErrorLog(unexpectedErrorLogEntry(failure.what(), sender));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (OrvexUpdate1 != nullptr && OrvexUpdate1->checking()) {
        // The wait for the server ends first; the close follows once the check has returned.
        m_closeAfterCheck = true;
        OrvexUpdate1->abortCheck();
        event->ignore();
        return;
    }
    // A failure while asking counts as a refusal: nothing is written, the window stays.
    bool canClose = m_endedFromOutside;
    if (!m_endedFromOutside) {
        runGuarded(this, [&] {
            bool answer = true;
            FormCloseQuery(answer);
            canClose = answer;
        });
        askAboutPluginFailures();
    }
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
    hideTrayIcon();
    // A window a plug-in left open must not keep the program alive with its code unloaded.
    QCoreApplication::quit();
}

void TForm1::closeAsEnded()
{
    m_endedFromOutside = true;
    // A modal window (ours, or a plug-in's inside its call) is cancelled first, and the close
    // waits until its loop has returned: no plug-in is closed in the middle of its own call.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
    if (QApplication::activeModalWidget() != nullptr || m_plugIns.callInProgress()) {
        QTimer::singleShot(50, this, &TForm1::closeAsEnded);
        return;
    }
    if (m_endCloseStarted) {
        return;
    }
    m_endCloseStarted = true;
    close(); // an update check still waiting is aborted first; the close follows it
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // After the window manager has finished minimizing.
        QTimer::singleShot(0, this, [this] { runGuarded(this, [this] { minimizedBySystem(); }); });
    }
    if (event->type() == QEvent::ActivationChange) {
        placeFrameAtStartPosition();
        activatedWhileHidden();
    }
}

void TForm1::placeFrameBeforeShowing()
{
    // The size is settled first: a resize after showing makes Qt declare the position as the
    // client's, and a window manager that reads the hints late would then put the client
    // area, not the frame, at the position.
    ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    // A position given through the native window counts the frame in, so the window
    // manager places the frame there; a widget's own position is taken as the client's.
    create();
    if (QWindow* window = windowHandle()) {
        window->setFramePosition(m_startPosition);
    }
}

void TForm1::placeFrameAtStartPosition()
{
    // Some window managers place the client area, not the frame, at the position given
    // before the window was mapped; once the frame is known, put the frame there, so the
    // position written at closing comes back unchanged at the next start. The native
    // window is asked: the widget learns of the frame only when the client moves.
    QWindow* window = windowHandle();
    if (!m_startPositionPending || window == nullptr || !isActiveWindow() ||
        window->frameMargins().isNull()) {
        return;
    }
    m_startPositionPending = false;
    if (window->framePosition() != m_startPosition) {
        window->setFramePosition(m_startPosition);
    }
}

void TForm1::startLog(std::string_view text, bool stamped)
{
    if (m_logEnabled) {
        m_services.logs->StartLog(text, 0, stamped ? 1 : 0);
    }
}

void TForm1::showError(const std::string& text)
{
    m_services.messages->showMessage("Fehler", text, MessageIcon::Error);
}
