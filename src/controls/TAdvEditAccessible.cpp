// The calculator fields as a screen reader sees them.
#include "controls/TAdvEditAccessible.h"

#include "controls/SpokenResult.h"
#include "controls/TAdvEdit.h"
#include "controls/TextSegments.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// The result note is kept as a dynamic property on the field itself, so it goes away with the
// widget. Setting an empty note stores an invalid QVariant, which removes the property.
const char* const ResultNoteProperty = "fiskaloResultNote";

// qobject_cast also accepts subclasses of TAdvEdit, such as the button field. Any other object
// gets nullptr, so Qt's other factories or its default accessible handle it.
QAccessibleInterface* fieldFactory(const QString&, QObject* object)
{
    if (auto* field = qobject_cast<TAdvEdit*>(object)) {
        return new TAdvEditAccessible(field);
    }
    return nullptr;
}

// One batch is shared by all the note functions and emptied by announceResults. QPointer turns
// into null for a field destroyed before the batch is sent.
struct PendingAnnouncements {
    std::vector<QPointer<TAdvEdit>> written;
    std::vector<QPointer<TAdvEdit>> changedDescriptions;
    QPointer<TAdvEdit> firstMark; // the first change since the last calculation
    // Set while a zero timer is queued, so that any number of notes within one command queues only
    // one announcement.
    bool scheduled = false;
};

PendingAnnouncements& pendingAnnouncements()
{
    // A single batch for the whole application, whichever window the fields are in.
    static PendingAnnouncements pending;
    return pending;
}

// A linear search keeps each field in the list once, in the order it was first noted.
void addOnce(std::vector<QPointer<TAdvEdit>>& fields, TAdvEdit* field)
{
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
        fields.emplace_back(field);
    }
}

// The suffix is appended with nothing between, so any space must be part of the suffix itself.
QString fieldValueText(const TAdvEdit* field)
{
    return field->text() + field->suffix();
}

void setResultNote(TAdvEdit* field, const QString& note)
{
    // The property changes and a DescriptionChanged event is queued only when the note really
    // differs, so clearing a note that is already empty sends nothing.
    if (field->property(ResultNoteProperty).toString() != note) {
        field->setProperty(ResultNoteProperty, note.isEmpty() ? QVariant() : QVariant(note));
        addOnce(pendingAnnouncements().changedDescriptions, field);
    }
}

// The fields of one window in the order they were made, which is the order they are read.
QList<TAdvEdit*> windowFields(const QWidget* anyField)
{
    return anyField->window()->findChildren<TAdvEdit*>();
}

// Sends the batch: the spoken result and its note first, then the first modified mark, then one
// description event per field.
void announceResults()
{
    PendingAnnouncements& pending = pendingAnnouncements();
    // Cleared before any work, so a note made while this runs queues a new timer instead of being
    // lost.
    pending.scheduled = false;
    std::vector<QPointer<TAdvEdit>> written;
    written.swap(pending.written);
    // Fields destroyed since they were noted are dropped.
    written.erase(std::remove(written.begin(), written.end(), nullptr), written.end());
    if (!written.empty()) {
        // Only fields in the first written field's window are named; writes to another window in
        // the same batch are not spoken.
        QWidget* window = written.front()->window();
        QStringList parts;
        // Parts follow the window's field order, not the write order. If B was written before A
        // but A was created first, the result reads "A …; B …".
        for (TAdvEdit* field : windowFields(window)) {
            if (std::find(written.begin(), written.end(), field) != written.end()) {
                parts.append(field->accessibleName() + QLatin1Char(' ') + fieldValueText(field));
            }
        }
        // The note goes on the focused field if it is in this window, otherwise on the first
        // written field.
        auto* target = qobject_cast<TAdvEdit*>(QApplication::focusWidget());
        if (target == nullptr || target->window() != window) {
            target = written.front();
        }
        // For example, fields named X and Y with values 5 and 7 give "Ergebnis: X 5; Y 7.".
        const QString note =
            QStringLiteral("Ergebnis: ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
        // Every other field in the window has its note cleared, so only one field carries the
        // result.
        for (TAdvEdit* field : windowFields(window)) {
            setResultNote(field, field == target ? note : QString());
        }
        // Screen readers pass over a changed description; a notification they speak.
        speakToScreenReader(window, note);
    }
    // Said once, as it happens: a description changed while typing is not read out.
    if (TAdvEdit* marked = pending.firstMark; marked != nullptr && marked->modifiedMarkShown()) {
        speakToScreenReader(marked->window(),
                            QStringLiteral("Wert geändert, noch nicht berechnet."));
    }
    pending.firstMark = nullptr;
    // Taken after the notes above are set, so the description events those changes queued go out
    // in this same pass.
    std::vector<QPointer<TAdvEdit>> changed;
    changed.swap(pending.changedDescriptions);
    for (TAdvEdit* field : changed) {
        // Destroyed fields are skipped. Without an active screen reader, no events are sent, but
        // the notes stay.
        if (field != nullptr && QAccessible::isActive()) {
            QAccessibleEvent event(field, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// Everything that changes what a screen reader is told is sent once, after the command that
// changed it has finished: one description per field, the result first.
void scheduleAnnouncements()
{
    if (!pendingAnnouncements().scheduled) {
        pendingAnnouncements().scheduled = true;
        // A zero-delay single shot runs once control returns to the event loop, after the current
        // command has finished.
        QTimer::singleShot(0, qApp, [] { announceResults(); });
    }
}

} // namespace

void installFieldAccessibility()
{
    QAccessible::installFactory(fieldFactory); // no-op when installed already
}

void noteProgramWrite(TAdvEdit* field)
{
    // Start-up fills the fields before anyone can hear them. The notes are kept also while
    // no screen reader listens (a few words per calculation), so that one that starts later
    // finds them; only the events wait for a listener.
    if (!field->window()->isVisible()) {
        return;
    }
    // Repeated writes to one field within a command name it once.
    addOnce(pendingAnnouncements().written, field);
    scheduleAnnouncements();
}

// Clears every field's result note in the window and withdraws the window's spoken notice. The
// scheduled pass then sends the description events for those clears.
void noteUserEdit(TAdvEdit* field)
{
    // A result read out before the inputs changed would mislead.
    for (TAdvEdit* other : windowFields(field)) {
        setResultNote(other, QString());
    }
    withdrawScreenReaderNotice(field->window());
    scheduleAnnouncements();
}

void noteMarkChanged(TAdvEdit* field)
{
    // A field counts as first when no other field in its window shows the mark. Only a first mark
    // in a visible window is spoken.
    if (field->modifiedMarkShown()) {
        const QList<TAdvEdit*> fields = windowFields(field);
        const bool first = std::none_of(fields.begin(), fields.end(), [field](TAdvEdit* other) {
            return other != field && other->modifiedMarkShown();
        });
        if (first && field->window()->isVisible()) {
            pendingAnnouncements().firstMark = field;
        }
    }
    // Queued whether the mark appeared or went away, because the description changes either way.
    addOnce(pendingAnnouncements().changedDescriptions, field);
    scheduleAnnouncements();
}

void noteRefused(TAdvEdit* field, bool paste)
{
    // Spoken at once, not batched, so the refusal is heard while the key or paste is still
    // current.
    speakToScreenReader(field->window(),
                        paste ? QStringLiteral("Einfügen abgelehnt, keine gültige Zahl.")
                              : QStringLiteral("Zeichen nicht erlaubt."));
}

QString resultNote(const TAdvEdit* field)
{
    return field->property(ResultNoteProperty).toString();
}

TAdvEditAccessible::TAdvEditAccessible(TAdvEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

TAdvEdit* TAdvEditAccessible::field() const
{
    // Valid because fieldFactory creates this class only for TAdvEdit objects.
    return static_cast<TAdvEdit*>(widget());
}

QString TAdvEditAccessible::text(QAccessible::Text kind) const
{
    const TAdvEdit* edit = field();
    switch (kind) {
    case QAccessible::Name:
        // The full name, not the short caption beside the field.
        return edit->accessibleName().isEmpty() ? QAccessibleWidget::text(kind)
                                                : edit->accessibleName();
    case QAccessible::Value:
        // The bare text, without the suffix that the spoken result adds.
        return edit->text();
    // Result note, then the pending mark, then the field's own description, joined by blanks. With
    // none of them, the description is empty.
    case QAccessible::Description: {
        QStringList parts;
        if (const QString result = resultNote(edit); !result.isEmpty()) {
            parts.append(result);
        }
        if (edit->modifiedMarkShown()) {
            parts.append(QStringLiteral("Wert geändert, noch nicht berechnet."));
        }
        if (!edit->accessibleDescription().isEmpty()) {
            parts.append(edit->accessibleDescription());
        }
        return parts.join(QLatin1Char(' '));
    }
    default:
        return QAccessibleWidget::text(kind);
    }
}

void TAdvEditAccessible::setText(QAccessible::Text kind, const QString& text)
{
    if (kind == QAccessible::Value) {
        // The whole value is replaced through replaceText, so it is filtered like a paste and
        // ignored on a read-only field. Other kinds are ignored.
        replaceText(0, characterCount(), text);
    }
}

QAccessible::State TAdvEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = field()->isReadOnly();
    state.readOnly = readOnly;
    state.editable = !readOnly;
    // Text stays selectable even when the field is read-only.
    state.selectableText = true;
    state.multiLine = false;
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TAdvEditAccessible::relations(QAccessible::Relation match) const
{
    // The caption beside a middle field ("MwSt:") would otherwise be read instead of the name.
    auto all = QAccessibleWidget::relations(match);
    if (field()->accessibleName().isEmpty()) {
        return all;
    }
    // Relation is a flag set, so a relation that combines Label with other flags is dropped too.
    all.removeIf([](const auto& relation) { return relation.second & QAccessible::Label; });
    return all;
}

// The text interfaces are handed out here; without this, a screen reader could not reach them
// through this object.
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

// Only selection index 0 exists; any other index reports 0 to 0.
void TAdvEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
}

int TAdvEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void TAdvEditAccessible::addSelection(int startOffset, int endOffset)
{
    // Since there is only one selection, adding one replaces the current one.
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
    const int length = characterCount();
    // Out-of-range offsets are ignored. An end before the start is passed on as a negative length.
    if (selectionIndex != 0 || startOffset < 0 || endOffset < 0 || startOffset > length ||
        endOffset > length) {
        return;
    }
    field()->setSelection(startOffset, endOffset - startOffset);
}

int TAdvEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void TAdvEditAccessible::setCursorPosition(int position)
{
    // Clamped to 0 through characterCount(), so a position past either end lands on that end.
    field()->setCursorPosition(std::clamp(position, 0, characterCount()));
}

QRect TAdvEditAccessible::characterRect(int offset) const
{
    const TAdvEdit* edit = field();
    const QString shown = edit->displayText();
    // Only offsets inside the displayed text have a rectangle; others get an empty QRect.
    if (offset < 0 || offset >= shown.size()) {
        return QRect();
    }
    // Measured from the caret, whose place already counts the field's scrolling.
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit->font());
    const int caretOffset = edit->cursorPosition();
    // With the caret at 3, offset 5 lies right of the caret by the width of characters 3 to 4, and
    // offset 1 lies left of it by the width of characters 1 to 2.
    const int x =
        offset >= caretOffset
            ? caret.x() + metrics.horizontalAdvance(shown.mid(caretOffset, offset - caretOffset))
            : caret.x() - metrics.horizontalAdvance(shown.mid(offset, caretOffset - offset));
    const int width =
        metrics.horizontalAdvance(shown.mid(offset, characterEnd(shown, offset) - offset));
    const QRect local(x, caret.y(), width, caret.height());
    // Converted to global screen coordinates, which are the coordinates the text interface uses.
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int TAdvEditAccessible::offsetAtPoint(const QPoint& point) const
{
    TAdvEdit* edit = field();
    const QPoint local = edit->mapFromGlobal(point);
    // A point outside the field answers -1.
    if (!edit->rect().contains(local)) {
        return -1;
    }
    return edit->cursorPositionAt(local);
}

void TAdvEditAccessible::deleteText(int startOffset, int endOffset)
{
    TAdvEdit* edit = field();
    const int length = characterCount();
    // An empty range, a reversed range or a read-only field deletes nothing.
    if (edit->isReadOnly() || startOffset < 0 || endOffset > length || startOffset >= endOffset) {
        return;
    }
    edit->setSelection(startOffset, endOffset - startOffset);
    edit->del();
}

void TAdvEditAccessible::insertText(int offset, const QString& text)
{
    TAdvEdit* edit = field();
    if (edit->isReadOnly() || offset < 0 || offset > characterCount()) {
        return;
    }
    // Deselecting first makes pasteText insert at the offset instead of replacing an old
    // selection.
    edit->deselect();
    edit->setCursorPosition(offset);
    edit->pasteText(text);
}

void TAdvEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    TAdvEdit* edit = field();
    const int length = characterCount();
    if (edit->isReadOnly() || startOffset < 0 || endOffset > length || startOffset > endOffset) {
        return;
    }
    // An empty range is a pure insertion, with insertText's checks.
    if (startOffset == endOffset) {
        insertText(startOffset, text);
        return;
    }
    // Replaced as by pasting, so the text passes the field's character filter.
    edit->setSelection(startOffset, endOffset - startOffset);
    edit->pasteText(text);
}

QString TAdvEditAccessible::readText() const
{
    // The text without suffix, which the bounded text answers measure.
    return field()->text();
}

bool TAdvEditAccessible::holdsLines() const
{
    // A single-line field, so it has no line boundaries.
    return false;
}
