// The edit field behind every calculator field.
#include "controls/TAdvEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int LabelMargin = 4;

} // namespace

TAdvEdit::TAdvEdit(QWidget* parent) : QLineEdit(parent), m_modifiedColor(Qt::red)
{
    setAcceptDrops(false);
    setDragEnabled(false);
    connect(this, &QLineEdit::textChanged, this, &TAdvEdit::refreshHighlight);
    connect(this, &QLineEdit::textEdited, this, &TAdvEdit::refreshHighlight);
}

TAdvEdit::~TAdvEdit()
{
    delete m_label; // lives in the parent, next to the field
}

void TAdvEdit::setValidChars(const QString& characters)
{
    m_validChars = characters;
}

bool TAdvEdit::acceptsAll(const QString& text) const
{
    for (const QChar character : text) {
        if (!m_validChars.contains(character)) {
            return false;
        }
    }
    return true;
}

void TAdvEdit::setLabelCaption(const QString& caption)
{
    if (!m_label) {
        m_label = new QLabel(parentWidget());
        m_label->setAttribute(Qt::WA_TranslucentBackground);
        m_label->setAutoFillBackground(false);
        m_label->setBuddy(this);
    }
    m_label->setText(caption);
    m_label->adjustSize();
    placeLabel();
    m_label->setVisible(isVisibleTo(parentWidget()) || !parentWidget());
}

void TAdvEdit::placeLabel()
{
    if (!m_label) {
        return;
    }
    m_label->adjustSize();
    m_label->move(x() - m_label->width() - LabelMargin, y() + (height() - m_label->height()) / 2);
}

void TAdvEdit::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    update();
}

void TAdvEdit::setShowModified(bool on)
{
    m_showModified = on;
    refreshHighlight();
}

void TAdvEdit::setModifiedColor(const QColor& colour)
{
    m_modifiedColor = colour;
    refreshHighlight();
}

void TAdvEdit::clearModified()
{
    setModified(false);
    refreshHighlight();
}

void TAdvEdit::refreshHighlight()
{
    QPalette colours = palette();
    const QColor normal = QApplication::palette(this).color(QPalette::Text);
    colours.setColor(QPalette::Text, m_showModified && isModified() ? m_modifiedColor : normal);
    setPalette(colours);
    update();
}

void TAdvEdit::setEditorEnabled(bool enabled)
{
    setReadOnly(!enabled);
}

void TAdvEdit::setLookupHistory(bool on)
{
    if (on && !m_completer) {
        m_historyModel = new QStringListModel(this);
        m_completer = new QCompleter(m_historyModel, this);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(m_completer);
    } else if (!on && m_completer) {
        setCompleter(nullptr);
        delete m_completer;
        delete m_historyModel;
        m_completer = nullptr;
        m_historyModel = nullptr;
    }
}

QStringList TAdvEdit::history() const
{
    return m_historyModel ? m_historyModel->stringList() : QStringList();
}

void TAdvEdit::rememberText()
{
    if (!m_historyModel) {
        return;
    }
    const QString entry = text().trimmed();
    QStringList entries = m_historyModel->stringList();
    if (!entry.isEmpty() && !entries.contains(entry)) {
        entries.append(entry);
        m_historyModel->setStringList(entries);
    }
}

bool TAdvEdit::pasteText(const QString& text)
{
    if (isReadOnly()) {
        return false;
    }
    QString result = this->text();
    if (hasSelectedText()) {
        result.remove(selectionStart(), selectedText().size());
        result.insert(selectionStart(), text);
    } else {
        result.insert(cursorPosition(), text);
    }
    if (!acceptsAll(result)) {
        return false;
    }
    insert(text);
    setModified(true);
    refreshHighlight();
    return true;
}

void TAdvEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = typed.at(0);
    if (OnKeyPress) {
        OnKeyPress(*this, key);
    }
    if (key.isNull() || !m_validChars.contains(key)) {
        event->accept();
        return;
    }
    if (key == typed.at(0)) {
        QLineEdit::keyPressEvent(event);
    } else {
        insert(QString(key));
    }
}

void TAdvEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 selection paste goes through the same check as every other paste.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        pasteText(QApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TAdvEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Our own German menu, so that its paste goes through the character check too.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const auto add = [&](const QString& text, const QKeySequence& keys, bool enabled,
                         auto handler) {
        QAction* action = menu->addAction(text, this, handler);
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    add(QStringLiteral("&Rückgängig"), QKeySequence::Undo, editable && isUndoAvailable(),
        &QLineEdit::undo);
    add(QStringLiteral("&Wiederherstellen"), QKeySequence::Redo, editable && isRedoAvailable(),
        &QLineEdit::redo);
    menu->addSeparator();
    add(QStringLiteral("&Ausschneiden"), QKeySequence::Cut, editable && hasSelectedText(),
        &QLineEdit::cut);
    add(QStringLiteral("&Kopieren"), QKeySequence::Copy, hasSelectedText(), &QLineEdit::copy);
    add(QStringLiteral("&Einfügen"), QKeySequence::Paste,
        editable && !QApplication::clipboard()->text().isEmpty(),
        [this] { pasteText(QApplication::clipboard()->text()); });
    add(QStringLiteral("&Löschen"), QKeySequence(), editable && hasSelectedText(),
        [this] { del(); });
    menu->addSeparator();
    add(QStringLiteral("Alles &markieren"), QKeySequence::SelectAll, !text().isEmpty(),
        &QLineEdit::selectAll);
    menu->popup(event->globalPos());
}

void TAdvEdit::focusOutEvent(QFocusEvent* event)
{
    rememberText();
    QLineEdit::focusOutEvent(event);
}

void TAdvEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (m_suffix.isEmpty()) {
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins());
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(area);
    const int textWidth = fontMetrics().horizontalAdvance(displayText());
    QRect suffixArea = area.adjusted(textWidth + 2, 0, 0, 0); // 2: the line edit's own indent
    painter.drawText(suffixArea, Qt::AlignLeft | Qt::AlignVCenter, m_suffix);
}

void TAdvEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void TAdvEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeLabel();
}

void TAdvEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) {
        placeLabel();
    }
}
