// The accessible interface of a calculator field: Qt's line-edit behaviour, with every
// insertion through the field's character filter.
#include "controls/TAdvEditAccessible.h"

#include "controls/TAdvEdit.h"

#include <QFontMetrics>

#include <algorithm>

TAdvEditAccessible::TAdvEditAccessible(TAdvEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

QAccessibleInterface* TAdvEditAccessible::create(const QString&, QObject* object)
{
    // Asked once per class up the hierarchy: answering for the object itself covers
    // TAdvEditBtn and every other field class.
    if (auto* field = qobject_cast<TAdvEdit*>(object)) {
        return new TAdvEditAccessible(field);
    }
    return nullptr;
}

TAdvEdit* TAdvEditAccessible::field() const
{
    return static_cast<TAdvEdit*>(widget());
}

void* TAdvEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString TAdvEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value) {
        return field()->text();
    }
    return QAccessibleWidget::text(type);
}

void TAdvEditAccessible::setText(QAccessible::Text type, const QString& text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    replaceText(0, characterCount(), text);
}

QAccessible::State TAdvEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (field()->isReadOnly()) {
        state.readOnly = true;
    } else {
        state.editable = true;
    }
    state.selectableText = true;
    return state;
}

void TAdvEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + field()->selectionLength();
    }
}

int TAdvEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void TAdvEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TAdvEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        field()->deselect();
    }
}

void TAdvEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0) {
        field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int TAdvEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void TAdvEditAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString TAdvEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset) {
        return QString();
    }
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int TAdvEditAccessible::characterCount() const
{
    return static_cast<int>(field()->text().size());
}

QRect TAdvEditAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) {
        return QRect();
    }
    const QRect box = field()->characterBox(offset);
    return QRect(field()->mapToGlobal(box.topLeft()), box.size());
}

int TAdvEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void TAdvEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

QString TAdvEditAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // One run over the whole text: a screen reader reads a zero-length run as the end.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TAdvEditAccessible::deleteText(int startOffset, int endOffset)
{
    // Removing characters never brings in a refused one; done as the Delete key does it.
    if (field()->isReadOnly() || endOffset <= startOffset) {
        return;
    }
    field()->setSelection(startOffset, endOffset - startOffset);
    field()->del();
}

void TAdvEditAccessible::insertText(int offset, const QString& text)
{
    if (field()->isReadOnly()) {
        return;
    }
    field()->setCursorPosition(std::clamp(offset, 0, characterCount()));
    field()->pasteText(text);
}

void TAdvEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (field()->isReadOnly()) {
        return;
    }
    const int start = std::clamp(startOffset, 0, characterCount());
    const int end = std::clamp(endOffset, start, characterCount());
    field()->setSelection(start, end - start);
    field()->pasteText(text);
}
