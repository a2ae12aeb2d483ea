// Rich text as a screen reader reads it: the text, pictures as words, links as children.
#include "controls/RichTextAccessible.h"

#include "controls/ReadableText.h"

#include <QAbstractTextDocumentLayout>
#include <QMetaObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

// Does nothing while no assistive client listens, so no interfaces are made; otherwise sends a
// Focus event for the first link whose state is focused, making link children on the way where
// needed.
void noteFocusedLink(QWidget* control)
{
    if (!QAccessible::isActive()) {
        return;
    }
    auto* accessible =
        dynamic_cast<RichTextAccessible*>(QAccessible::queryAccessibleInterface(control));
    if (accessible == nullptr) {
        return;
    }
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* link = accessible->child(i);
        if (link != nullptr && link->state().focused) {
            QAccessibleEvent event(link, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
            return;
        }
    }
}

RichTextAccessible::RichTextAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{}

// Removes the link children this control registered; an id already removed is no longer known and
// is skipped.
RichTextAccessible::~RichTextAccessible()
{
    for (const QAccessible::Id id : m_children) {
        if (QAccessible::accessibleInterface(id) != nullptr) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

// Links and readable text are made anew from the document on every call, so each query sees the
// current text; without a document there are none.
std::vector<RichTextLink> RichTextAccessible::links() const
{
    const QTextDocument* shown = document();
    return shown != nullptr ? documentLinks(*shown) : std::vector<RichTextLink>();
}

ReadableText RichTextAccessible::readable() const
{
    const QTextDocument* shown = document();
    return shown != nullptr ? ReadableText::Of(*shown) : ReadableText();
}

// Unites one rectangle per laid-out line that the range touches, from the x of its clipped start
// to that of its clipped end, at least one pixel wide; a link that wraps gives the box around both
// its line pieces. Blocks without a layout are skipped, and an empty range or result gives an
// empty rectangle.
QRect RichTextAccessible::documentRangeRect(int start, int end) const
{
    const QTextDocument* shown = document();
    if (shown == nullptr || end <= start) {
        return QRect();
    }
    QAbstractTextDocumentLayout* layout = shown->documentLayout();
    QRectF area;
    for (QTextBlock block = shown->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (lines == nullptr) {
            continue;
        }
        const QRectF blockArea = layout->blockBoundingRect(block);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            if (lineEnd <= start || lineStart >= end) {
                continue;
            }
            // cursorToX takes a position within the block, hence the block's position is
            // subtracted.
            const qreal from = line.cursorToX(std::max(start, lineStart) - block.position());
            const qreal to = line.cursorToX(std::min(end, lineEnd) - block.position());
            area |= QRectF(blockArea.left() + std::min(from, to), blockArea.top() + line.y(),
                           std::max<qreal>(1, std::abs(to - from)), line.height());
        }
    }
    // The area is in document coordinates, rounded outward, then moved to global ones.
    return area.isNull() ? QRect() : area.toAlignedRect().translated(documentOrigin());
}

int RichTextAccessible::childCount() const
{
    return static_cast<int>(links().size());
}

QAccessibleInterface* RichTextAccessible::child(int index) const
{
    const std::vector<RichTextLink> all = links();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        return nullptr;
    }
    // The id list grows with the links but never shrinks; a place not yet made holds 0.
    if (m_children.size() < all.size()) {
        m_children.resize(all.size(), 0);
    }
    QAccessible::Id& id = m_children[static_cast<std::size_t>(index)];
    // A child made earlier is reused while it shows the same link at this place; otherwise a new
    // one is registered under the same place.
    if (auto* known = static_cast<RichTextLinkAccessible*>(QAccessible::accessibleInterface(id));
        known != nullptr) {
        if (known->link() == all[static_cast<std::size_t>(index)]) {
            return known;
        }
        QAccessible::deleteAccessibleInterface(id); // the text changed under it
    }
    auto* made = new RichTextLinkAccessible(widget(), index, all[static_cast<std::size_t>(index)]);
    id = QAccessible::registerAccessibleInterface(made);
    return made;
}

// Only children already made are found, and one whose link no longer matches gives -1.
int RichTextAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i] != 0 && QAccessible::accessibleInterface(m_children[i]) == child) {
            return child->isValid() ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

// x and y are global, as documentRangeRect's result is; the first link whose area holds the point
// wins.
QAccessibleInterface* RichTextAccessible::childAt(int x, int y) const
{
    const std::vector<RichTextLink> all = links();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (documentRangeRect(all[i].start, all[i].end).contains(x, y)) {
            return child(static_cast<int>(i));
        }
    }
    return nullptr;
}

QAccessible::State RichTextAccessible::state() const
{
    // Shown as read-only, selectable multi-line text, whatever the widget state says of these.
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* RichTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// There is at most one selection, index 0; its document range is turned into read-text offsets,
// and without one both offsets stay 0.
void RichTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    int start = -1;
    int end = -1;
    documentSelection(&start, &end);
    if (selectionIndex == 0 && start >= 0 && end > start) {
        const ReadableText text = readable();
        *startOffset = text.fromDocument(start);
        *endOffset = text.fromDocument(end);
    }
}

int RichTextAccessible::selectionCount() const
{
    int start = -1;
    int end = -1;
    documentSelection(&start, &end);
    return start >= 0 && end > start ? 1 : 0;
}

// Adding a selection replaces the one there is.
void RichTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void RichTextAccessible::removeSelection(int selectionIndex)
{
    // Removing collapses the selection to the caret.
    if (selectionIndex == 0) {
        const int caret = documentCursor();
        setDocumentSelection(caret, caret);
    }
}

void RichTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Offsets are checked against characterCount(); out of range, or any index but 0, leaves the
    // selection alone. An offset inside a picture's words selects from that picture's character.
    const int length = characterCount();
    if (selectionIndex != 0 || startOffset < 0 || endOffset < 0 || startOffset > length ||
        endOffset > length) {
        return;
    }
    const ReadableText text = readable();
    setDocumentSelection(text.toDocument(startOffset), text.toDocument(endOffset));
}

int RichTextAccessible::cursorPosition() const
{
    // Without a caret the read position is 0.
    const int caret = documentCursor();
    return caret < 0 ? 0 : readable().fromDocument(caret);
}

void RichTextAccessible::setCursorPosition(int position)
{
    const ReadableText text = readable();
    // Clamped to the read text, so any int gives a caret.
    const int caret =
        text.toDocument(std::clamp(position, 0, static_cast<int>(text.text().size())));
    setDocumentSelection(caret, caret);
}

QRect RichTextAccessible::characterRect(int offset) const
{
    const ReadableText text = readable();
    if (offset < 0 || offset >= text.text().size()) {
        return QRect();
    }
    // Every offset within a picture's words gives the rectangle of its one character.
    const int position = text.toDocument(offset);
    return documentRangeRect(position, position + 1);
}

int RichTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QTextDocument* shown = document();
    // The point is global, as rect() is; it is moved into document coordinates, and the nearest
    // position found by a fuzzy hit is turned into a read offset.
    if (shown == nullptr || !rect().contains(point)) {
        return -1;
    }
    const int position =
        shown->documentLayout()->hitTest(QPointF(point - documentOrigin()), Qt::FuzzyHit);
    return position < 0 ? -1 : readable().fromDocument(position);
}

RichTextLinkAccessible::RichTextLinkAccessible(QWidget* control, int index, RichTextLink link)
    : m_control(control), m_index(index), m_link(std::move(link))
{}

// Looked up again through the widget each time rather than kept; null once the widget is gone or
// its interface is not a rich-text one.
RichTextAccessible* RichTextLinkAccessible::owner() const
{
    return m_control ? dynamic_cast<RichTextAccessible*>(
                           QAccessible::queryAccessibleInterface(m_control.data()))
                     : nullptr;
}

bool RichTextLinkAccessible::isValid() const
{
    const RichTextAccessible* control = owner();
    if (control == nullptr) {
        return false;
    }
    const std::vector<RichTextLink> all = control->links();
    // A link child stays valid only while the control's link at its place equals the one it was
    // made with; text that moves or changes links invalidates it.
    return m_index < static_cast<int>(all.size()) &&
           all[static_cast<std::size_t>(m_index)] == m_link;
}

QWindow* RichTextLinkAccessible::window() const
{
    return m_control ? m_control->window()->windowHandle() : nullptr;
}

QAccessibleInterface* RichTextLinkAccessible::parent() const
{
    return owner();
}

QString RichTextLinkAccessible::text(QAccessible::Text kind) const
{
    // Only the name is given: the link's text.
    return kind == QAccessible::Name ? m_link.name : QString();
}

QRect RichTextLinkAccessible::rect() const
{
    const RichTextAccessible* control = owner();
    return control != nullptr ? control->documentRangeRect(m_link.start, m_link.end) : QRect();
}

QAccessible::State RichTextLinkAccessible::state() const
{
    QAccessible::State state;
    const RichTextAccessible* control = owner();
    if (control == nullptr) {
        state.invalid = true;
        return state;
    }
    const QAccessible::State outer = control->state();
    state.invisible = outer.invisible;
    state.offscreen = outer.offscreen;
    state.disabled = outer.disabled;
    state.focusable = true;
    state.linked = true;
    int start = -1;
    int end = -1;
    control->documentSelection(&start, &end);
    // A link counts as focused when the control has focus and its selection covers exactly the
    // link's range.
    state.focused = outer.focused && start == m_link.start && end == m_link.end;
    return state;
}

void* RichTextLinkAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface; a link offers no text interface of its own.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList RichTextLinkAccessible::actionNames() const
{
    return {pressAction()};
}

void RichTextLinkAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !isValid()) {
        return;
    }
    // After the screen reader's call has returned, as a click would come from the event loop:
    // a link that opens a modal dialog would otherwise hold the call until the dialog closes.
    QPointer<QWidget> control = m_control;
    // The control and link are copied into the call because this child may be deleted, replaced in
    // child(), before the call runs; the control's interface is looked up again there.
    const RichTextLink link = m_link;
    QMetaObject::invokeMethod(
        control.data(),
        [control, link] {
            if (control == nullptr) {
                return;
            }
            if (auto* accessible = dynamic_cast<RichTextAccessible*>(
                    QAccessible::queryAccessibleInterface(control.data()))) {
                accessible->activateLink(link);
            }
        },
        Qt::QueuedConnection);
}

QString RichTextAccessible::readText() const
{
    return readable().text();
}

bool RichTextAccessible::holdsLines() const
{
    return true;
}

// One start per laid-out line, as read offsets. A table row gives a single start at its first
// block met, and rowTable is cleared after a non-table block so the next table row starts anew: a
// two-row table followed by a paragraph wrapped in two lines gives four starts.
std::vector<int> RichTextAccessible::laidOutLineStarts() const
{
    const QTextDocument* shown = document();
    if (shown == nullptr) {
        return {};
    }
    const ReadableText text = ReadableText::Of(*shown);
    std::vector<int> starts;
    const QTextTable* rowTable = nullptr;
    int row = -1;
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        if (const QTextTable* table = QTextCursor(block).currentTable()) {
            const int cellRow = table->cellAt(block.position()).row();
            if (table != rowTable || cellRow != row) {
                rowTable = table;
                row = cellRow;
                starts.push_back(text.fromDocument(block.position()));
            }
            continue; // the row's further cells and their lines belong to its one line
        }
        rowTable = nullptr;
        const QTextLayout* lines = block.layout();
        const int count = lines != nullptr ? lines->lineCount() : 0;
        if (count == 0) { // not laid out (yet): the block is one line
            starts.push_back(text.fromDocument(block.position()));
        }
        for (int index = 0; index < count; ++index) {
            starts.push_back(
                text.fromDocument(block.position() + lines->lineAt(index).textStart()));
        }
    }
    return starts;
}
