// Text boundaries for screen readers.
#pragma once

#include <QAccessible>
#include <QString>

#include <vector>

// The part of a field's text at, before or after an offset, in the units a screen reader asks
// for. Qt's own answer can loop for ever at the end of a line edit; this one is bounded by the
// text's length. An empty text with start and end -1 means there is none.
struct TextSegment {
    QString text;
    int start = -1;
    int end = -1;
};
enum class SegmentSide { At, Before, After };
TextSegment fieldTextSegment(const QString& text, int offset, QAccessible::TextBoundaryType unit,
                             SegmentSide side);

// The offset after the character at offset: a surrogate pair counts as one character.
int characterEnd(const QString& text, int offset);

// The segment of a text of several lines: characters and words as in a field, lines (and
// sentences and paragraphs, which a screen reader reads the same way) end after their
// line break.
TextSegment documentTextSegment(const QString& text, int offset, QAccessible::TextBoundaryType unit,
                                SegmentSide side);

// The segment of a text as it is laid out: lines start at LINE_STARTS (ascending offsets, as
// the reader sees the lines on screen); every other unit as in documentTextSegment.
TextSegment laidOutTextSegment(const QString& text, const std::vector<int>& lineStarts, int offset,
                               QAccessible::TextBoundaryType unit, SegmentSide side);
