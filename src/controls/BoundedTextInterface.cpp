/*
 * Answers a screen reader's text questions by reading the control's whole text once per call
 * through readText and cutting the asked segment with the TextSegments functions. segmentOf turns
 * the special offsets into real ones and picks single-line field rules, laid-out lines or document
 * rules. The three offset queries differ only in the side they ask for, and segmentAnswer copies
 * the found bounds to the out parameters.
 */
#include "controls/BoundedTextInterface.h"

namespace {

// The offsets are written without a null check, so callers must pass both pointers.
QString segmentAnswer(const TextSegment& found, int* startOffset, int* endOffset)
{
    *startOffset = found.start;
    *endOffset = found.end;
    return found.text;
}

} // namespace

TextSegment BoundedTextInterface::segmentOf(int offset, QAccessible::TextBoundaryType unit,
                                            SegmentSide side) const
{
    const QString whole = readText();
    if (offset == -2) {
        offset = cursorPosition(); // the caret, as the bridge may ask
    }
    if (offset == -1) {
        // -1 asks at the end of the text: for "abc" the offset becomes 3.
        offset = static_cast<int>(whole.size());
    }
    if (!holdsLines()) {
        return fieldTextSegment(whole, offset, unit, side);
    }
    // In text with lines, only line questions use lineStarts; characters, words and sentences
    // follow the document rules.
    return unit == QAccessible::LineBoundary
               ? laidOutTextSegment(whole, lineStarts(), offset, unit, side)
               : documentTextSegment(whole, offset, unit, side);
}

QString BoundedTextInterface::textBeforeOffset(int offset, QAccessible::TextBoundaryType unit,
                                               int* startOffset, int* endOffset) const
{
    return segmentAnswer(segmentOf(offset, unit, SegmentSide::Before), startOffset, endOffset);
}

QString BoundedTextInterface::textAfterOffset(int offset, QAccessible::TextBoundaryType unit,
                                              int* startOffset, int* endOffset) const
{
    return segmentAnswer(segmentOf(offset, unit, SegmentSide::After), startOffset, endOffset);
}

QString BoundedTextInterface::textAtOffset(int offset, QAccessible::TextBoundaryType unit,
                                           int* startOffset, int* endOffset) const
{
    return segmentAnswer(segmentOf(offset, unit, SegmentSide::At), startOffset, endOffset);
}

int BoundedTextInterface::characterCount() const
{
    return static_cast<int>(readText().size());
}

void BoundedTextInterface::scrollToSubstring(int startIndex, int)
{
    // endIndex is ignored: the caret moves to the start of the substring.
    setCursorPosition(startIndex);
}

QString BoundedTextInterface::attributes(int offset, int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    // An offset equal to the length is accepted; any offset from 0 to the length gets the one run
    // 0..length with no attributes, and anything else gets -1, -1.
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = length;
    return QString();
}

QString BoundedTextInterface::text(int startOffset, int endOffset) const
{
    const QString whole = readText();
    const int length = static_cast<int>(whole.size());
    // For "abcde", text(2, -1) and text(2, 9) both give mid(2, 3) = "cde", while text(4, 2) gives
    // an empty string.
    if (endOffset == -1 || endOffset > length) {
        endOffset = length;
    }
    if (startOffset < 0 || startOffset > endOffset) {
        return QString();
    }
    return whole.mid(startOffset, endOffset - startOffset);
}
