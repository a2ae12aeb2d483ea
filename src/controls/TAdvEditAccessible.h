// What a screen reader learns of a calculator field: its full name, whether its value is
// still to be calculated, the last result, and text boundaries that always answer.
#pragma once

#include "controls/BoundedTextInterface.h"

#include <QAccessibleWidget>

class TAdvEdit;

// Installs the factory for the calculator fields once; creates nothing until a screen reader
// asks for a field.
void installFieldAccessibility();

// Tells a screen reader what a calculation wrote: the focused field of the window (or the
// written one) names the results in its description until the user next edits a field.
void noteProgramWrite(TAdvEdit* field);
void noteUserEdit(TAdvEdit* field);
QString resultNote(const TAdvEdit* field);
// The field's modified mark came or went: its description changes.
void noteMarkChanged(TAdvEdit* field);
// A refused key or paste, told through the window's notice (a bell a screen reader never hears).
void noteRefused(TAdvEdit* field, bool paste);

class TAdvEditAccessible final : public QAccessibleWidget,
                                 public BoundedTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit TAdvEditAccessible(TAdvEdit* field);

    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    using BoundedTextInterface::text;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

    // QAccessibleEditableTextInterface: inserted text goes in as the user's own paste, so it
    // passes the same character filter as typed and pasted text.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    // BoundedTextInterface
    QString readText() const override;
    bool holdsLines() const override;

private:
    TAdvEdit* field() const;
};
