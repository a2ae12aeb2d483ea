// The help window's accessibles.
#include "help/HelpAccessible.h"

#include "controls/RichTextAccessible.h"
#include "help/HelpWindow.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Hands RichTextAccessible the HelpBrowser's document, screen origin, cursor, selection and
// laid-out lines, and names the page by its title.
class HelpPageAccessible final : public RichTextAccessible {
public:
    explicit HelpPageAccessible(HelpBrowser* page) : RichTextAccessible(page, QAccessible::Document)
    {}

    const QTextDocument* document() const override { return page()->document(); }

    void activateLink(const RichTextLink& link) override
    {
        // The path of a click, so the page's own check decides where a link may lead.
        HelpBrowser* shown = page();
        // Resolved against the page's current source, so "b.htm" on /x/a.htm becomes /x/b.htm
        // before the page's handler sees it.
        emit shown->anchorClicked(shown->source().resolved(QUrl(link.target)));
    }

    QPoint documentOrigin() const override
    {
        const HelpBrowser* shown = page();
        // The viewport's top left moved back by the scroll values. Scrolled 200 pixels down, the
        // origin lies 200 pixels above the viewport, so document coordinates plus the origin give
        // screen positions.
        return shown->viewport()->mapToGlobal(
            QPoint(-shown->horizontalScrollBar()->value(), -shown->verticalScrollBar()->value()));
    }

    int documentCursor() const override { return page()->textCursor().position(); }

    // Down reads the next line the reader sees, not the rest of the paragraph.
    std::vector<int> lineStarts() const override { return laidOutLineStarts(); }

    void documentSelection(int* start, int* end) const override
    {
        // -1 for both start and end means there is no selection.
        const QTextCursor cursor = page()->textCursor();
        *start = cursor.hasSelection() ? cursor.selectionStart() : -1;
        *end = cursor.hasSelection() ? cursor.selectionEnd() : -1;
    }

    void setDocumentSelection(int start, int end) override
    {
        HelpBrowser* shown = page();
        QTextCursor cursor(shown->document());
        // characterCount includes the final paragraph separator, so the last cursor position is
        // one less. Clamping keeps a reader's out-of-range offsets inside the document.
        const int last = shown->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(start, 0, last));
        cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        shown->setTextCursor(cursor);
        // Scrolls so that the new selection can be seen.
        shown->ensureCursorVisible();
    }

    using RichTextAccessible::text;
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString title =
                page()->document()->metaInformation(QTextDocument::DocumentTitle).simplified();
            // Falls back to "Hilfeseite" when the title is missing or only whitespace.
            return title.isEmpty() ? QStringLiteral("Hilfeseite") : title;
        }
        return RichTextAccessible::text(kind);
    }

private:
    HelpBrowser* page() const { return static_cast<HelpBrowser*>(widget()); }
};

// Returns nullptr for every other object, which leaves those objects to other factories or to Qt's
// defaults.
QAccessibleInterface* helpFactory(const QString&, QObject* object)
{
    if (auto* page = qobject_cast<HelpBrowser*>(object)) {
        return new HelpPageAccessible(page);
    }
    // A plain widget would be a "filler" without a name; the help is a window of its own.
    if (auto* window = qobject_cast<HelpWindow*>(object)) {
        return new QAccessibleWidget(window, QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void installHelpAccessibility()
{
    QAccessible::installFactory(helpFactory); // no-op when installed already
}

void noteHelpPageChanged(QTextBrowser* page)
{
    // No events are built when no assistive tool is listening.
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent named(page, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // A Focus event on the page that already has focus makes the reader take up the new page. A
    // page without focus only announces its new name.
    if (page->hasFocus()) {
        QAccessibleEvent focus(page, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}
