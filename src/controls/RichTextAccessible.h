// What a screen reader learns of a rich-text control: its text as it reads (a picture as its
// alternative text) and its links as child objects that a screen reader can press. Qt's
// bridge has no hypertext interface, so the links are children of the text.
//
// Everything here reads the control's own document, which was filled without loading
// anything; nothing here makes a new document or asks for a resource.
#pragma once

#include "controls/BoundedTextInterface.h"
#include "controls/ReadableText.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

// Tab moved the keyboard to another link inside the control: a screen reader hears that
// link (the control's own focus did not change, so Qt tells it nothing).
void noteFocusedLink(QWidget* control);

// The common part of a rich-text control's accessible: text interface and link children.
// A control gives its document and says what a press on a link does.
class RichTextAccessible : public QAccessibleWidget, public BoundedTextInterface {
public:
    RichTextAccessible(QWidget* widget, QAccessible::Role role);
    ~RichTextAccessible() override;

    // The control's document; null while it has none.
    virtual const QTextDocument* document() const = 0;
    // What a click on the link does, through the control's own link handling.
    virtual void activateLink(const RichTextLink& link) = 0;
    // The global position of the document's point (0, 0).
    virtual QPoint documentOrigin() const = 0;
    // The document position of the caret and the selection, -1 without one.
    virtual int documentCursor() const { return -1; }
    virtual void documentSelection(int* start, int* end) const { *start = *end = -1; }
    virtual void setDocumentSelection(int, int) {}

    std::vector<RichTextLink> links() const;
    // The document's area of [start, end), in global coordinates.
    QRect documentRangeRect(int start, int end) const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface, read-only
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    using BoundedTextInterface::text;
    using QAccessibleWidget::text;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

protected:
    // BoundedTextInterface
    QString readText() const override;
    bool holdsLines() const override;
    // The lines as the control lays them out, a table row as one line with all its cells:
    // for a control that shows its document whole, where a reader walks it line by line.
    std::vector<int> laidOutLineStarts() const;
    ReadableText readable() const;

private:
    // One registered child per link place; one that no longer matches its link is replaced.
    mutable std::vector<QAccessible::Id> m_children;
};

// One link of a rich-text control, with the press action of a click.
class RichTextLinkAccessible final : public QAccessibleInterface,
                                     public QAccessibleActionInterface {
public:
    RichTextLinkAccessible(QWidget* control, int index, RichTextLink link);

    const RichTextLink& link() const { return m_link; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    RichTextAccessible* owner() const;

    QPointer<QWidget> m_control;
    int m_index;
    RichTextLink m_link;
};
