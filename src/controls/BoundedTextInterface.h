// The boundary questions of a screen reader's text interface, answered from the whole text by
// our own segments: Qt's own answer can loop for ever at the end of a text.
#pragma once

#include "controls/TextSegments.h"

#include <QAccessible>
#include <QString>

#include <vector>

class BoundedTextInterface : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // Scrolling to a part of the text moves the caret there.
    void scrollToSubstring(int startIndex, int endIndex) override;
    // One run over the whole text: a run of length zero makes a screen reader stop reading
    // after the first character.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    // The whole text as a screen reader reads it.
    virtual QString readText() const = 0;
    // Whether lines end at line breaks; otherwise the text is one line.
    virtual bool holdsLines() const = 0;
    // Where the lines start as the reader sees them laid out, in offsets of the text; empty
    // where the line breaks say it.
    virtual std::vector<int> lineStarts() const { return {}; }

private:
    // -2 asks at the caret, -1 at the end.
    TextSegment segmentOf(int offset, QAccessible::TextBoundaryType unit, SegmentSide side) const;
};
