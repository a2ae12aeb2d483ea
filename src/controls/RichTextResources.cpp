/*
 * Gives a document an empty answer for every resource an HTML text names, so that reading it loads
 * nothing. A probe document reads the HTML once, noting each resource it asks for and answering
 * with a blank image; the image and background names in its block, fragment and root frame formats
 * are added to that list. Each name is then added to the target document, style sheets as empty
 * text and everything else as one transparent pixel.
 */
#include "controls/RichTextResources.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>

#include <utility>
#include <vector>

namespace {

// Reads the text without loading anything, and notes what it asks for while reading.
class ProbeDocument final : public QTextDocument {
public:
    std::vector<std::pair<int, QUrl>> asked;

protected:
    // Every request is answered with the blank image instead of being loaded.
    QVariant loadResource(int type, const QUrl& name) override
    {
        asked.emplace_back(type, name);
        return emptyResource();
    }
};

void noteFormat(const QTextFormat& format, std::vector<std::pair<int, QUrl>>& names)
{
    if (format.isImageFormat()) {
        names.emplace_back(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    }
    const QString background = format.stringProperty(QTextFormat::BackgroundImageUrl);
    if (!background.isEmpty()) {
        names.emplace_back(QTextDocument::ImageResource, QUrl(background));
    }
}

} // namespace

QVariant emptyResource()
{
    // One shared 1x1 transparent image, made on first use.
    static const QImage transparent = [] {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        return pixel;
    }();
    return transparent;
}

void answerEveryResource(QTextDocument& document, const QString& html)
{
    ProbeDocument probe;
    probe.setHtml(html);
    std::vector<std::pair<int, QUrl>> names = std::move(probe.asked);
    for (QTextBlock block = probe.begin(); block.isValid(); block = block.next()) {
        noteFormat(block.blockFormat(), names);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            noteFormat(fragment.fragment().charFormat(), names);
        }
    }
    noteFormat(probe.rootFrame()->frameFormat(), names);
    for (const auto& [type, name] : names) {
        document.addResource(type, name,
                             type == QTextDocument::StyleSheetResource ? QVariant(QString())
                                                                       : emptyResource());
    }
}
