// The HTML text control's accessible. Qt's own one for a label reads the text into a new
// document of its own, which loads the style sheets the text names; this one reads the
// label's document, whose every resource was answered before the text went in.
#include "controls/HTMLStaticTextAccessible.h"

#include "controls/RichTextAccessible.h"
#include "controls/THTMLStaticText.h"

#include <QTextDocument>

namespace {

class HTMLStaticTextAccessible final : public RichTextAccessible {
public:
    explicit HTMLStaticTextAccessible(THTMLStaticText* label)
        : RichTextAccessible(label, QAccessible::StaticText)
    {}

    const QTextDocument* document() const override
    {
        // The label fills its document with a new text only when it is next measured or
        // drawn; a page of a dialog not shown yet would read as the old text. The document
        // has every resource of the text answered already, so this loads nothing.
        (void)label()->sizeHint();
        return label()->findChild<QTextDocument*>();
    }

    void activateLink(const RichTextLink& link) override
    {
        // The path of a click: the label's own signal, on to the control's anchor event.
        emit label()->linkActivated(link.target);
    }

    QPoint documentOrigin() const override
    {
        const THTMLStaticText* shown = label();
        const QPoint inside =
            shown->contentsRect().topLeft() + QPoint(shown->margin(), shown->margin());
        return shown->mapToGlobal(inside);
    }

    void documentSelection(int* start, int* end) const override
    {
        // A link reached with Tab is the label's selection.
        const THTMLStaticText* shown = label();
        *start = shown->hasFocus() ? shown->selectionStart() : -1;
        *end = *start < 0 ? -1 : *start + static_cast<int>(shown->selectedText().size());
    }

    using RichTextAccessible::text;
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && label()->accessibleName().isEmpty()) {
            return readable().text().simplified();
        }
        return RichTextAccessible::text(kind);
    }

private:
    THTMLStaticText* label() const { return static_cast<THTMLStaticText*>(widget()); }
};

QAccessibleInterface* htmlStaticTextFactory(const QString&, QObject* object)
{
    if (auto* label = qobject_cast<THTMLStaticText*>(object)) {
        return new HTMLStaticTextAccessible(label);
    }
    return nullptr;
}

} // namespace

void installHTMLStaticTextAccessibility()
{
    QAccessible::installFactory(htmlStaticTextFactory); // no-op when installed already
}
