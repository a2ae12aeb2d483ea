// The terms-of-use viewer: layout, placement, loading the document, the centred button.
#include "info/Unit15.h"

#include "controls/DesignFont.h"
#include "info/RtfReader.h"
#include "info/RtfTextDocument.h"
#include "platform/EmbeddedResource.h"
#include "platform/MessageService.h"
#include "ui/Guard.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <string>

namespace {

// The viewer's initial client size; the bottom panel holding the close button is 41 pixels high.
constexpr int ClientWidth = 611;
constexpr int ClientHeight = 390;
constexpr int PanelHeight = 41;

// Returns the first top-level QMainWindow in the application's list, or nullptr when there is
// none, so that placement falls back to the screen.
QWidget* applicationMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

// Releases the resource on every way out of the loading.
struct ReleaseOnExit {
    EmbeddedResource& resource;
    // Built only after load() succeeds, so the release runs on the lock failure and at the normal
    // end, but not on the earlier returns where nothing was loaded.
    ~ReleaseOnExit() { resource.release(); }
};

} // namespace

QPoint centredOver(const QRect& mainWindow, const QSize& window)
{
    // With the main window at (100, 100) and 800 × 600 and a 611 × 390 window: x = 100 + 189 / 2 =
    // 194, y = 100 + 210 / 2 = 205. A window wider than the main window gets a negative half and
    // starts left of it.
    return {mainWindow.left() + (mainWindow.width() - window.width()) / 2,
            mainWindow.top() + (mainWindow.height() - window.height()) / 2};
}

TNutzung::TNutzung(MessageService& messages, std::unique_ptr<EmbeddedResource> document,
                   QWidget* owner)
    : QDialog(owner), m_messages(messages), m_document(std::move(document))
{
    setObjectName(QStringLiteral("Nutzung"));
    setWindowTitle(QStringLiteral("Nutzungsbedingungen & Hinweise"));
    setFont(designFont());
    // The controls must exist before FormCreate writes into RichEdit1, and the size is set before
    // placement so the centring uses the final size.
    createControls();
    resize(ClientWidth, ClientHeight);
    placeOverMainWindow();
    FormCreate();
}

TNutzung::~TNutzung() = default;

void TNutzung::createControls()
{
    auto* layout = new QVBoxLayout(this);
    // Without margins or spacing, the text box with stretch 1 takes all the height above the
    // panel's fixed 41 pixels.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // A caret the keyboard moves, so a screen reader reads line by line and word by word.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setAccessibleName(QStringLiteral("Text der Nutzungsbedingungen"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(RichEdit1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(PanelHeight);
    // The dialog watches the panel's events so it can re-centre the button each time the panel is
    // resized.
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);

    Button3 = new QPushButton(QStringLiteral("&Schließen"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    // x 221 is (611 − 169) / 2, centred for the initial width; FormResize keeps the button centred
    // after that.
    Button3->setGeometry(221, 9, 169, 25);
    // Enter closes the viewer.
    Button3->setDefault(true);
    Button3->setAutoDefault(true);
    connect(Button3, &QPushButton::clicked, this,
            [this] { runGuarded(Button3, [this] { Button3Click(Button3); }); });
    Button3->setFocus();
}

void TNutzung::placeOverMainWindow()
{
    // With neither a main window nor a primary screen, the dialog keeps the position Qt gives it.
    if (const QWidget* main = applicationMainWindow()) {
        move(centredOver(main->frameGeometry(), frameGeometry().size()));
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(centredOver(screen->availableGeometry(), frameGeometry().size()));
    }
}

void TNutzung::FormCreate()
{
    // This text shows until the document is read. Each failing step below replaces it with its own
    // message and returns, in the order find, size, load, lock.
    RichEdit1->setPlainText(QStringLiteral("Lade Nutzungsbedingungen..."));
    EmbeddedResource* resource = m_document.get();
    if (resource == nullptr || !resource->find()) {
        RichEdit1->setPlainText(QStringLiteral("Nutzungsbedingungen nicht gefunden!"));
        return;
    }
    const uint64_t size = resource->size();
    // An empty resource is reported before anything is loaded.
    if (size == 0) {
        RichEdit1->setPlainText(QStringLiteral("Nutzungsbedingungen sind leer!"));
        return;
    }
    if (!resource->load()) {
        RichEdit1->setPlainText(QStringLiteral("Fehler beim Laden der Nutzungsbedingungen!"));
        return;
    }
    ReleaseOnExit releasing{*resource};
    const char* bytes = resource->lock();
    if (bytes == nullptr) {
        RichEdit1->setPlainText(QStringLiteral("Fehler beim Sperren der Ressource!"));
        return;
    }
    RichEdit1->clear();
    // Repaints stay off while the document is filled. They come back on only after the caret has
    // moved to the start, so the view opens at the top.
    RichEdit1->setUpdatesEnabled(false);
    std::string stream;
    // If copying the bytes throws, the message is shown, and the empty stream is still read and
    // filled into the box.
    try {
        stream.assign(bytes, static_cast<size_t>(size));
    } catch (const std::exception& failure) {
        const TApplication* application = TApplication::instance();
        m_messages.showMessage(application ? application->title() : std::string("Fiskalo"),
                               std::string("Fehler beim Lesen der Ressource: ") + failure.what(),
                               MessageIcon::None);
    }
    fillTextDocument(*RichEdit1->document(), readRtf(stream));
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->setUpdatesEnabled(true);
}

void TNutzung::FormResize()
{
    if (Button3->isVisibleTo(this)) {
        // Only x changes: a 700-pixel panel puts the 169-pixel button at (700 − 169) / 2 = 265.
        Button3->move((Panel1->width() - Button3->width()) / 2, Button3->y());
    }
}

void TNutzung::Button3Click(QObject*)
{
    close();
}

bool TNutzung::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of Panel1 are handled; the event still goes on to the base class, so nothing is
    // consumed.
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        runGuarded(this, [this] { FormResize(); });
    }
    return QDialog::eventFilter(watched, event);
}
