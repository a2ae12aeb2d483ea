// Text boundaries computed from the text alone, with no loop that depends on Qt's finder.
#include "controls/TextSegments.h"

#include <vector>

namespace {

bool isSpaceCharacter(QChar character)
{
    return character.isSpace();
}

int characterStart(const QString& text, int offset)
{
    // Steps back onto the high half when the offset lands on the low half of a surrogate pair, so
    // a pair at offsets 4 and 5 asked for at 5 starts at 4. The caller must pass an offset below
    // the length, because text.at(offset) is read.
    if (offset > 0 && text.at(offset).isLowSurrogate() && text.at(offset - 1).isHighSurrogate()) {
        return offset - 1;
    }
    return offset;
}

// The boundaries of the text's segments in the unit asked for, first 0 and last the length;
// each word segment runs from the start of a word to the start of the next one.
std::vector<int> segmentStarts(const QString& text, QAccessible::TextBoundaryType unit)
{
    std::vector<int> starts{0};
    const int length = static_cast<int>(text.size());
    if (unit == QAccessible::CharBoundary) {
        // Each step moves one or two units, so the loop always ends. For "a" followed by a
        // surrogate pair (length 3) the starts are 0, 1, 3. The length is pushed here, which is
        // why this branch returns before the length is added below.
        for (int offset = 0; offset < length;) {
            offset = characterEnd(text, offset);
            starts.push_back(offset);
        }
        return starts;
    }
    if (unit == QAccessible::WordBoundary) {
        // A word starts where a non-space follows a space, so trailing spaces belong to the word
        // before them. For "ab  cd" this adds 4, giving 0, 4, 6, and the first segment is "ab  ".
        // Leading spaces form a segment of their own from 0. Offset 0 is skipped because it is
        // already in the list.
        for (int offset = 1; offset < length; ++offset) {
            if (!isSpaceCharacter(text.at(offset)) && isSpaceCharacter(text.at(offset - 1))) {
                starts.push_back(offset);
            }
        }
    }
    // A field holds one line: sentence, paragraph, line and the whole text are all of it.
    if (length > 0) {
        // For empty text the list stays {0}, which means no segments at all.
        starts.push_back(length);
    }
    return starts;
}

TextSegment segmentAt(const QString& text, const std::vector<int>& starts, int offset,
                      SegmentSide side)
{
    // The list holds one boundary more than there are segments.
    const int count = static_cast<int>(starts.size()) - 1; // segments
    if (count <= 0) {
        // With no segments, asking At gives an empty segment at 0..0, while Before and After give
        // the none value.
        return side == SegmentSide::At ? TextSegment{QString(), 0, 0} : TextSegment{};
    }
    int index = 0;
    // Finds the last segment that starts at or before the offset, capped at the last segment so an
    // offset equal to the length falls into it. With starts 0, 6, 10 and offset 6 the index stops
    // at 1.
    while (index + 1 < count && starts[static_cast<std::size_t>(index) + 1] <= offset) {
        ++index;
    }
    // Before and After move to the neighbouring segment. Moving past either end gives none below.
    index += side == SegmentSide::Before ? -1 : side == SegmentSide::After ? 1 : 0;
    if (index < 0 || index >= count) {
        return {};
    }
    const int start = starts[static_cast<std::size_t>(index)];
    const int end = starts[static_cast<std::size_t>(index) + 1];
    return {text.mid(start, end - start), start, end};
}

} // namespace

int characterEnd(const QString& text, int offset)
{
    if (offset + 1 < text.size() && text.at(offset).isHighSurrogate() &&
        text.at(offset + 1).isLowSurrogate()) {
        return offset + 2;
    }
    return offset + 1;
}

TextSegment fieldTextSegment(const QString& text, int offset, QAccessible::TextBoundaryType unit,
                             SegmentSide side)
{
    const int length = static_cast<int>(text.size());
    // The length itself is a valid offset: it is the position after the last character.
    if (offset < 0 || offset > length) {
        return {};
    }
    // The whole text is one segment, so it has no neighbours before or after it.
    if (unit == QAccessible::NoBoundary) {
        if (side != SegmentSide::At) {
            return {};
        }
        return {text, 0, length};
    }
    if (unit == QAccessible::CharBoundary && offset < length) {
        // Only for characters, and only below the length, so text.at inside characterStart stays
        // in range.
        offset = characterStart(text, offset);
    }
    const std::vector<int> starts = segmentStarts(text, unit);
    // The segment holding the offset; at the very end, the last one (the character there is
    // none, so a character asked for at the end is empty).
    int index = static_cast<int>(starts.size()) - 2;
    // Takes the first segment whose end lies beyond the offset. At offset == length nothing
    // matches, and the default of the last segment stays.
    for (int i = 0; i + 1 < static_cast<int>(starts.size()); ++i) {
        if (offset < starts[i + 1]) {
            index = i;
            break;
        }
    }
    // For characters, the end of the text gets the index past the last segment. At then falls into
    // the empty case below, Before gives the last character, and After gives none.
    if (unit == QAccessible::CharBoundary && offset == length) {
        index = static_cast<int>(starts.size()) - 1; // past the last character
    }
    if (side == SegmentSide::Before) {
        --index;
    } else if (side == SegmentSide::After) {
        ++index;
    }
    // The index is valid only when both its start and its end exist in the list.
    if (index < 0 || index + 1 >= static_cast<int>(starts.size())) {
        if (unit == QAccessible::CharBoundary && side == SegmentSide::At && offset == length) {
            return {QString(), length, length};
        }
        // Reached for empty text with word, sentence or line units. For characters, empty text is
        // already answered by the case above.
        if (length == 0 && side == SegmentSide::At) {
            return {QString(), 0, 0};
        }
        return {};
    }
    const int start = starts[static_cast<std::size_t>(index)];
    const int end = starts[static_cast<std::size_t>(index) + 1];
    return {text.mid(start, end - start), start, end};
}

TextSegment documentTextSegment(const QString& text, int offset, QAccessible::TextBoundaryType unit,
                                SegmentSide side)
{
    // Characters and words do not depend on line breaks, so the field rules apply.
    if (unit == QAccessible::CharBoundary || unit == QAccessible::WordBoundary ||
        unit == QAccessible::NoBoundary) {
        return fieldTextSegment(text, offset, unit, side);
    }
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return {};
    }
    std::vector<int> starts{0};
    for (int i = 0; i < length; ++i) {
        if (text.at(i) == QLatin1Char('\n') && i + 1 < length) {
            starts.push_back(i + 1);
        }
    }
    if (length > 0) {
        starts.push_back(length);
    }
    return segmentAt(text, starts, offset, side);
}

TextSegment laidOutTextSegment(const QString& text, const std::vector<int>& lineStarts, int offset,
                               QAccessible::TextBoundaryType unit, SegmentSide side)
{
    const int length = static_cast<int>(text.size());
    // Only lines come from the layout. Without layout lines, lines come from the breaks as in
    // documentTextSegment.
    if (unit != QAccessible::LineBoundary || lineStarts.empty()) {
        return documentTextSegment(text, offset, unit, side);
    }
    if (offset < 0 || offset > length) {
        return {};
    }
    std::vector<int> starts{0};
    for (const int start : lineStarts) {
        // Only starts above the last kept one and inside the text are added, so 0, a repeat or the
        // length never makes an empty segment. A start that is out of order is dropped, not
        // sorted.
        if (start > starts.back() && start < length) {
            starts.push_back(start);
        }
    }
    if (length > 0) {
        starts.push_back(length);
    }
    return segmentAt(text, starts, offset, side);
}
