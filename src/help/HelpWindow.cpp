// The help window: contents on the left, the page on the right, back and forward.
#include "help/HelpWindow.h"

#include "controls/DesignFont.h"
#include "controls/ReturnPressesButton.h"
#include "controls/RichTextAccessible.h"
#include "controls/RichTextResources.h"
#include "controls/SpokenResult.h"
#include "help/HelpAccessible.h"
#include "help/HelpFile.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* Scheme = "chm";

QUrl pageUrl(const std::string& path)
{
    QUrl url;
    url.setScheme(QLatin1String(Scheme));
    url.setPath(QString::fromStdString(path));
    return url;
}

void addTopics(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<HelpTopic>& topics)
{
    for (const HelpTopic& topic : topics) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromStdString(topic.name));
        item->setData(0, Qt::UserRole, QString::fromStdString(topic.path));
        addTopics(item, tree, topic.children);
    }
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    installHelpAccessibility(); // before the first change a screen reader is told of
    // Links are followed here, and only to pages of the help file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A caret the keyboard moves, so a screen reader reads line by line and word by word.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const std::optional<std::string> data =
        m_file != nullptr && name.scheme() == QLatin1String(Scheme)
            ? m_file->Read(name.path().toStdString())
            : std::nullopt;
    const QByteArray bytes =
        data ? QByteArray(data->data(), static_cast<qsizetype>(data->size())) : QByteArray("");
    // Anything the help file does not hold is empty but never null, and a picture is always
    // a picture: on a null value the document reads the name from the disk itself, and on
    // bytes that are no picture the image handler loads the <img> source from the disk.
    if (type == QTextDocument::ImageResource) {
        const QImage picture = QImage::fromData(bytes);
        return picture.isNull() ? emptyResource() : QVariant(picture);
    }
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource ||
        type == QTextDocument::MarkdownResource) {
        return QString::fromUtf8(bytes);
    }
    return bytes;
}

QMimeData* HelpBrowser::createMimeDataFromSelection() const
{
    // Text and HTML only: Qt's OpenDocument copy loads every picture of the selection into a
    // document of its own, and that one reads their names from the disk.
    const QTextDocumentFragment fragment(textCursor());
    auto* data = new QMimeData;
    data->setText(fragment.toPlainText());
    data->setHtml(fragment.toHtml());
    return data;
}

bool HelpBrowser::focusNextPrevChild(bool next)
{
    // Tab on the page moves from link to link.
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    if (moved && hasFocus()) {
        noteFocusedLink(this);
    }
    return moved;
}

void HelpBrowser::followLink(const QUrl& link)
{
    const QUrl target = source().resolved(link);
    if (m_file != nullptr && target.scheme() == QLatin1String(Scheme) &&
        std::ranges::binary_search(m_file->Paths(), target.path().toStdString())) {
        setSource(target);
    }
}

HelpWindow::HelpWindow(std::function<std::string()> helpFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_helpFile(std::move(helpFile))
{
    installHelpAccessibility(); // before the first change a screen reader is told of
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Fiskalo-Hilfe"));
    setFont(designFont());
    resize(760, 520);

    BackButton = new QToolButton(this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setText(QStringLiteral("◀ &Zurück"));
    BackButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BackButton->setEnabled(false);
    BackButton->setAccessibleName(QStringLiteral("Zurück")); // the arrows are for the eye
    ForwardButton = new QToolButton(this);
    ForwardButton->setObjectName(QStringLiteral("ForwardButton"));
    ForwardButton->setText(QStringLiteral("&Vorwärts ▶"));
    ForwardButton->setEnabled(false);
    ForwardButton->setAccessibleName(QStringLiteral("Vorwärts"));
    pressWithReturn(*BackButton);
    pressWithReturn(*ForwardButton);

    ContentsTree = new QTreeWidget(this);
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    ContentsTree->setHeaderHidden(true);
    ContentsTree->setAccessibleName(QStringLiteral("Inhalt"));
    Browser = new HelpBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(ContentsTree);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        selectInContents(url.path().toStdString());
        noteHelpPageChanged(Browser);
        // A link, the contents or back and forward: the keyboard stays where it was, so the
        // page it led to is told, once. A page shown as the window opens is told by the
        // window's focus.
        if (isActiveWindow()) {
            speakToScreenReader(this, pageName());
        }
    });
    connect(ContentsTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString path = item->data(0, Qt::UserRole).toString();
        if (!path.isEmpty()) {
            showPage(path.toStdString());
        }
    });
    connect(ContentsTree, &QTreeWidget::itemClicked, ContentsTree, &QTreeWidget::itemActivated);
    ContentsTree->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

HelpWindow::~HelpWindow() = default;

std::string HelpWindow::currentPage() const
{
    const QUrl source = Browser->source();
    return source.scheme() == QLatin1String(Scheme) ? source.path().toStdString() : std::string();
}

bool HelpWindow::openFile()
{
    const std::string fileName = m_helpFile ? m_helpFile() : std::string();
    if (m_file && m_file->fileName() == fileName) {
        return true;
    }
    Browser->setHelpFile(nullptr);
    m_file.reset();
    ContentsTree->clear();
    try {
        m_file = std::make_unique<HelpFile>(fileName);
    } catch (const std::exception& failure) {
        showMessage(QString::fromStdString(failure.what()));
        return false;
    }
    Browser->setHelpFile(m_file.get());
    fillContents();
    return true;
}

void HelpWindow::showTopic(int context)
{
    if (openFile()) {
        // A damaged file may name a page it cannot deliver: that counts as missing.
        const std::optional<std::string> page = m_file->topicOfContext(context);
        if (page && m_file->Read(*page)) {
            showPage(*page);
        } else {
            showMessage(QStringLiteral("Das Hilfethema %1 ist in der Hilfedatei \"%2\" nicht "
                                       "enthalten.")
                            .arg(context)
                            .arg(QString::fromStdString(m_file->fileName())));
        }
    }
    show();
    raise();
    activateWindow();
    Browser->setFocus(); // ready to scroll and to follow links by keyboard
}

void HelpWindow::showPage(const std::string& path)
{
    Browser->setSource(pageUrl(path));
}

void HelpWindow::showMessage(const QString& text)
{
    Browser->clearHistory();
    Browser->setSource(QUrl());
    Browser->setPlainText(text);
}

QString HelpWindow::pageName() const
{
    const QString title = Browser->documentTitle().simplified();
    return title.isEmpty() ? QStringLiteral("Hilfeseite") : title;
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // Told once: opening the window again must not tell an old page change anew.
    withdrawScreenReaderNotice(this);
    QWidget::hideEvent(event);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The current entry was marked quietly while the page had the keyboard; coming into the
    // tree names it.
    if (watched == ContentsTree && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
        QTimer::singleShot(0, this, [this] { noteCurrentEntry(); });
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::noteCurrentEntry()
{
    QTreeWidgetItem* current = ContentsTree->currentItem();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(ContentsTree);
    if (current == nullptr || tree == nullptr || tree->tableInterface() == nullptr ||
        !ContentsTree->hasFocus()) {
        return;
    }
    // A screen reader counts the rows that show, from the top.
    int row = 0;
    for (QTreeWidgetItemIterator item(ContentsTree); *item && *item != current; ++item) {
        bool shown = !(*item)->isHidden();
        for (QTreeWidgetItem* up = (*item)->parent(); shown && up != nullptr; up = up->parent()) {
            shown = up->isExpanded() && !up->isHidden();
        }
        row += shown ? 1 : 0;
    }
    QAccessibleInterface* cell = tree->tableInterface()->cellAt(row, 0);
    const int child = cell != nullptr ? tree->indexOfChild(cell) : -1;
    if (child < 0) {
        return;
    }
    QAccessibleEvent focus(ContentsTree, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

void HelpWindow::fillContents()
{
    addTopics(nullptr, ContentsTree, m_file->Contents());
    // Only entries with pages under them open and close.
    for (QTreeWidgetItemIterator item(ContentsTree); *item; ++item) {
        if ((*item)->childCount() > 0) {
            (*item)->setExpanded(true);
        }
    }
}

void HelpWindow::selectInContents(const std::string& path)
{
    const QString wanted = QString::fromStdString(path);
    for (QTreeWidgetItemIterator item(ContentsTree); *item; ++item) {
        if ((*item)->data(0, Qt::UserRole).toString() == wanted) {
            if (ContentsTree->hasFocus()) {
                ContentsTree->setCurrentItem(*item);
                return;
            }
            // Marked without telling the tree that its current item changed: it would tell a
            // screen reader that the focus moved to it, while the keyboard stays on the page.
            ContentsTree->clearSelection();
            (*item)->setSelected(true);
            {
                const QSignalBlocker quiet(ContentsTree->selectionModel());
                ContentsTree->setCurrentItem(*item, 0, QItemSelectionModel::NoUpdate);
            }
            ContentsTree->scrollToItem(*item);
            ContentsTree->viewport()->update();
            return;
        }
    }
}

HelpWindowViewer::HelpWindowViewer(std::function<std::string()> helpFile)
    : m_helpFile(std::move(helpFile))
{}

HelpWindowViewer::~HelpWindowViewer() = default;

void HelpWindowViewer::showTopic(int context)
{
    if (!m_window) {
        m_window = std::make_unique<HelpWindow>(m_helpFile);
    }
    // Above a window that stays on top the help would open behind it; it stays on top too.
    const QWidget* opener = QApplication::activeWindow();
    while (opener != nullptr && opener->parentWidget() != nullptr) {
        opener = opener->parentWidget()->window();
    }
    const bool onTop = opener != nullptr && opener != m_window.get() &&
                       opener->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (opener != m_window.get() &&
        m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
    m_window->showTopic(context);
}
