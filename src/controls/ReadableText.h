// A document's text as a screen reader reads it, and its links.
#pragma once

#include <QString>

#include <vector>

class QTextDocument;

// A link of a document: its characters [start, end), its target as written and its text.
struct RichTextLink {
    int start = 0;
    int end = 0;
    QString target;
    QString name;
    bool operator==(const RichTextLink&) const = default;
};

// The links in document order; neighbouring pieces with the same target are one link.
std::vector<RichTextLink> documentLinks(const QTextDocument& document);

// A document's plain text with every picture replaced by its alternative text (a picture
// without one is left out), and the way between its offsets and the document's positions.
class ReadableText {
public:
    static ReadableText Of(const QTextDocument& document);

    const QString& text() const { return m_text; }
    int fromDocument(int position) const;
    int toDocument(int offset) const;

private:
    struct Picture {
        int position; // in the document, where its one character stands
        int offset;   // in the text, where its alternative text starts
        int length;   // of that text
    };
    QString m_text;
    std::vector<Picture> m_pictures;
};
