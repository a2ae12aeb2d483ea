// The edit field behind every calculator field.
#include "controls/TAdvEdit.h"

#include "calc/ClipboardAmount.h"
#include "colour/Contrast.h"
#include "controls/TAdvEditAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int LabelMargin = 4;
constexpr int TextIndent = 2; // the line edit's own margin left and right of its text

// Whether the line edit would insert the key's text: Qt inserts it with any modifiers but
// Ctrl and Ctrl+Shift (Alt+letter included), and for format and private-use characters too.
bool insertsText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    const QChar first = text.at(0);
    return first.isPrint() || first.category() == QChar::Other_Format ||
           first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
}

} // namespace

TAdvEdit::TAdvEdit(QWidget* parent)
    : QLineEdit(parent), OnRefused([] { QApplication::beep(); }), m_modifiedColor(Qt::red)
{
    setAcceptDrops(false);
    setDragEnabled(false);
    connect(this, &QLineEdit::textChanged, this, &TAdvEdit::refreshHighlight);
    connect(this, &QLineEdit::textEdited, this, &TAdvEdit::refreshHighlight);
    connect(this, &QLineEdit::textChanged, this, &TAdvEdit::refreshOverflowTip);
    // A screen reader hears what a calculation wrote and when an input was changed.
    installFieldAccessibility();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isModified()) {
            noteProgramWrite(this);
        }
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_refusalTold = false;
        noteUserEdit(this);
    });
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
    refreshOverflowTip();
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
    const QPalette standard = QApplication::palette(this);
    const bool marked = m_showModified && isModified();
    colours.setColor(QPalette::Text, marked ? m_modifiedColor : standard.color(QPalette::Text));
    if (marked != m_markShown) {
        m_markShown = marked;
        noteMarkChanged(this);
    }
    // A field that takes no typing is drawn on the window's colour, as read-only fields are.
    colours.setBrush(QPalette::Base, isReadOnly() ? standard.brush(QPalette::Window)
                                                  : standard.brush(QPalette::Base));
    m_settingPalette = true;
    setPalette(colours);
    m_settingPalette = false;
    update();
}

QRect TAdvEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins());
}

bool TAdvEdit::textFits() const
{
    // The line edit keeps this margin at each side of its text.
    return fontMetrics().horizontalAdvance(displayText() + m_suffix) + 2 * TextIndent <=
           textArea().width();
}

void TAdvEdit::refreshOverflowTip()
{
    setToolTip(textFits() ? QString() : text() + m_suffix);
}

bool TAdvEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ReadOnlyChange) {
        refreshHighlight();
    }
    return QLineEdit::event(event);
}

void TAdvEdit::setEditorEnabled(bool enabled)
{
    setReadOnly(!enabled);
}

void TAdvEdit::setLookupHistory(bool on)
{
    if (on && !m_historyModel) {
        m_historyModel = new QStringListModel(this);
        connect(this, &QLineEdit::textEdited, this, &TAdvEdit::offerCompletions);
    } else if (!on && m_historyModel) {
        disconnect(this, &QLineEdit::textEdited, this, &TAdvEdit::offerCompletions);
        delete m_completer;
        delete m_historyModel;
        m_completer = nullptr;
        m_historyModel = nullptr;
    }
}

QCompleter* TAdvEdit::historyCompleter()
{
    if (m_historyModel && !m_completer) {
        m_completer = new QCompleter(m_historyModel, this);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Driven by hand rather than through setCompleter(): a highlighted entry must not
        // replace the text, and a chosen one must count as typed.
        m_completer->setWidget(this);
        // Installed after the completer's own filter, so it sees the popup's events first.
        m_completer->popup()->installEventFilter(this);
        // A click beside the list is given to its target here, whole; a press replayed by Qt
        // would leave a button pressed without its release.
        m_completer->popup()->setAttribute(Qt::WA_NoMouseReplay);
        connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
                &TAdvEdit::takeCompletion);
    }
    return m_completer;
}

QStringList TAdvEdit::history() const
{
    return m_historyModel ? m_historyModel->stringList() : QStringList();
}

void TAdvEdit::addHistoryEntries(const QStringList& entries)
{
    if (!m_historyModel) {
        return;
    }
    QStringList known = m_historyModel->stringList();
    for (const QString& entry : entries) {
        if (!entry.trimmed().isEmpty() && !known.contains(entry.trimmed())) {
            known.append(entry.trimmed());
        }
    }
    m_historyModel->setStringList(known);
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

void TAdvEdit::offerCompletions()
{
    // Nothing to offer from an empty history, and no list can be open yet.
    if (!m_offerCompletions || !m_historyModel ||
        (!m_completer && m_historyModel->rowCount() == 0)) {
        return;
    }
    QCompleter* completer = historyCompleter();
    const QString typed = text();
    QAbstractItemView* list = completer->popup();
    if (typed.isEmpty()) {
        list->hide();
        return;
    }
    completer->setCompletionPrefix(typed);
    const int matches = completer->completionCount();
    if (matches == 0 || (matches == 1 && completer->currentCompletion() == typed)) {
        list->hide();
        return;
    }
    completer->complete();
}

void TAdvEdit::takeCompletion(const QString& entry)
{
    // Through the paste rules: the field's characters only, and it counts as the user's change.
    setSelection(0, text().size());
    pasteText(entry);
}

bool TAdvEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_completer && watched == m_completer->popup() &&
        event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        QWidget* list = m_completer->popup();
        const QPoint global = press->globalPosition().toPoint();
        if (!list->rect().contains(list->mapFromGlobal(global))) {
            list->hide();
            clickBesideList(*press, list);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void TAdvEdit::clickBesideList(const QMouseEvent& press, const QWidget* list)
{
    // A click beside the open list closes it and still lands where it was aimed, as in a
    // combo box. Qt drops the release of a press that closed a popup, so the whole click is
    // given here: a field button runs its command, a field takes the focus.
    const QPoint global = press.globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(global);
    // The window system may still name the list's window there, just after it was hidden.
    if (target == nullptr || !target->isVisible() || target->window() == list) {
        QWidget* top = window();
        target = top->childAt(top->mapFromGlobal(global));
    }
    if (target == nullptr) {
        return;
    }
    if (!target->isActiveWindow()) {
        target->activateWindow();
    }
    if (target->focusPolicy() & Qt::ClickFocus) {
        target->setFocus(Qt::MouseFocusReason); // a press sent by hand gives none
    }
    const QPointer<QWidget> receiver = target;
    const QPointF local = target->mapFromGlobal(press.globalPosition());
    QMouseEvent down(QEvent::MouseButtonPress, local, press.globalPosition(), press.button(),
                     press.buttons(), press.modifiers());
    QApplication::sendEvent(target, &down);
    if (press.button() != Qt::LeftButton || receiver == nullptr) {
        return;
    }
    QMouseEvent up(QEvent::MouseButtonRelease, local, press.globalPosition(), press.button(),
                   press.buttons() & ~press.button(), press.modifiers());
    QApplication::sendEvent(receiver, &up);
}

QChar TAdvEdit::filterTyped(QChar typed)
{
    QChar key = typed;
    if (OnKeyPress) {
        OnKeyPress(*this, key);
    }
    if (key.isNull() || !m_validChars.contains(key)) {
        return QChar();
    }
    return key;
}

void TAdvEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // The line edit takes an input method's text even while read-only.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Text from an input method or a compose key passes the filter of typed keys.
    QString accepted;
    bool refused = false;
    for (const QChar character : committed) {
        if (const QChar key = filterTyped(character); !key.isNull()) {
            accepted.append(key);
        } else {
            refused = true;
        }
    }
    if (refused) {
        refuse(false);
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    if (!accepted.isEmpty()) {
        offerCompletions();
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

bool TAdvEdit::pasteFromClipboard(const std::optional<QString>& text)
{
    const bool pasted = text && pasteText(OnCleanPaste ? OnCleanPaste(*text) : *text);
    if (!pasted && !isReadOnly()) {
        refuse(true);
        showRefusedPasteNote();
    }
    return pasted;
}

void TAdvEdit::showRefusedPasteNote()
{
    // Seen, not only heard: the old amounts stay on screen, and a bell is easily missed.
    constexpr int ShownFor = 4000; // ms
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusedPasteNote(), this, QRect(),
                       ShownFor);
}

bool TAdvEdit::replaceAsTyped(const QString& text)
{
    m_offerCompletions = false;
    selectAll();
    const bool taken = pasteText(text);
    m_offerCompletions = true;
    return taken;
}

std::optional<QString> TAdvEdit::clipboardText(QClipboard::Mode mode) const
{
    if (mode == QClipboard::Clipboard && OnReadClipboard) {
        return OnReadClipboard();
    }
    if (mode == QClipboard::Selection && OnReadSelection) {
        return OnReadSelection();
    }
    QString text = QApplication::clipboard()->text(mode);
    if (static_cast<std::size_t>(text.size()) > ClipboardAmountLimit) {
        return std::nullopt;
    }
    return text;
}

void TAdvEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard(clipboardText(QClipboard::Clipboard));
        event->accept();
        return;
    }
    if (!insertsText(*event) || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeText(event);
}

void TAdvEdit::typeText(QKeyEvent* event)
{
    // Alt+letter without an access key, a dead key's result or a key that gives several
    // characters: each one meets the filter a plain key meets.
    const QString typed = event->text();
    QString accepted;
    for (const QChar character : typed) {
        if (const QChar key = filterTyped(character); !key.isNull()) {
            accepted.append(key);
        }
    }
    event->accept();
    if (accepted.size() != typed.size()) {
        refuse(false);
    }
    if (accepted.isEmpty()) {
        return;
    }
    const bool plainKey = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (accepted == typed && plainKey) {
        QLineEdit::keyPressEvent(event); // the line edit's own typing: overwrite, undo steps
        return;
    }
    insert(accepted);
    setModified(true);
    refreshHighlight();
    offerCompletions();
}

void TAdvEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 selection paste goes through the same check as every other paste.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        pasteFromClipboard(clipboardText(QClipboard::Selection));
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
    // Whether there is text at all, without fetching it.
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    add(QStringLiteral("&Einfügen"), QKeySequence::Paste,
        editable && offered != nullptr && offered->hasText(),
        [this] { pasteFromClipboard(clipboardText(QClipboard::Clipboard)); });
    add(QStringLiteral("&Löschen"), QKeySequence(), editable && hasSelectedText(),
        [this] { del(); });
    menu->addSeparator();
    add(QStringLiteral("Alles &markieren"), QKeySequence::SelectAll, !text().isEmpty(),
        &QLineEdit::selectAll);
    menu->popup(event->globalPos());
}

void TAdvEdit::refuse(bool paste)
{
    if (OnRefused) {
        OnRefused();
    }
    // Told once per field until a change is taken or the field is left, so typing stays quiet.
    if (!m_refusalTold) {
        m_refusalTold = true;
        noteRefused(this, paste);
    }
}

void TAdvEdit::focusOutEvent(QFocusEvent* event)
{
    m_refusalTold = false;
    rememberText();
    if (event->reason() == Qt::MenuBarFocusReason) {
        // A menu opened by keyboard (F10, Alt) works on the selection: keep it, as for a
        // menu opened by mouse.
        QFocusEvent keepingSelection(QEvent::FocusOut, Qt::PopupFocusReason);
        QLineEdit::focusOutEvent(&keepingSelection);
        return;
    }
    QLineEdit::focusOutEvent(event);
}

void TAdvEdit::paintEvent(QPaintEvent* event)
{
    if (!hasFocus() && !textFits()) {
        paintElided();
        return;
    }
    QLineEdit::paintEvent(event);
    const int textWidth = fontMetrics().horizontalAdvance(displayText());
    if (needsChangedCue()) {
        QPainter painter(this);
        paintChangedCue(painter, textWidth + fontMetrics().horizontalAdvance(m_suffix));
    }
    if (m_suffix.isEmpty()) {
        return;
    }
    const QRect area = textArea();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.setClipRect(area);
    QRect suffixArea = area.adjusted(textWidth + TextIndent, 0, 0, 0);
    painter.drawText(suffixArea, Qt::AlignLeft | Qt::AlignVCenter, m_suffix);
}

void TAdvEdit::paintElided()
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect area = textArea();
    const QFontMetrics metrics = fontMetrics();
    const int room = area.width() - 2 * TextIndent - metrics.horizontalAdvance(m_suffix);
    const QString shown = metrics.elidedText(displayText(), Qt::ElideRight, room) + m_suffix;
    // Placed as the line edit places its own text, so that nothing moves when it is cut.
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const int top = area.y() + (area.height() - lineHeight + 1) / 2;
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(area.x() + TextIndent, top + metrics.ascent()), shown);
    if (needsChangedCue()) {
        paintChangedCue(painter, metrics.horizontalAdvance(shown));
    }
}

bool TAdvEdit::needsChangedCue() const
{
    if (!m_markShown) {
        return false;
    }
    const QColor behind = palette().color(QPalette::Base);
    const auto rgb = [](const QColor& colour) {
        return Rgb{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                   static_cast<uint8_t>(colour.blue())};
    };
    return contrastRatio(rgb(m_modifiedColor), rgb(behind)) < DistinctContrast;
}

void TAdvEdit::paintChangedCue(QPainter& painter, int textWidth) const
{
    const QRect area = textArea();
    const QFontMetrics metrics = fontMetrics();
    const int top = area.y() + (area.height() - metrics.height() + 1) / 2;
    const int thickness = std::max(1, metrics.lineWidth());
    const int y =
        std::min(top + metrics.ascent() + metrics.underlinePos(), area.bottom() - thickness + 1);
    const int left = area.x() + TextIndent;
    const int right = std::min(area.right() - TextIndent, left + std::max(textWidth, 1) - 1);
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(QRect(left, y, right - left + 1, thickness),
                     QApplication::palette(this).color(QPalette::Text));
    painter.restore();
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
    refreshOverflowTip();
}

void TAdvEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A palette changed under the running program (a new desktop theme) gives new
    // colours to the text and the field's background alike.
    if (event->type() == QEvent::PaletteChange && !m_settingPalette) {
        refreshHighlight();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) {
        placeLabel();
        refreshOverflowTip();
    }
}
