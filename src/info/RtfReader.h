// Reads the RTF subset of our documents into paragraphs of formatted runs.
// The bytes come from outside: reading never goes past them, uses no recursion and
// never throws for damaged input; what can be read is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class RtfAlignment { Left, Centre, Right, Justify };

struct RtfColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RtfColour&) const = default;
};

struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;  // \fs, the font size in half points
    std::string fontName; // empty: the reader's default font
    bool hasColour = false;
    RtfColour colour;
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfRun {
    RtfCharFormat format;
    std::string text; // UTF-8; "\t" for a tab, U+2028 for a line break inside the paragraph
};

// Indents and spaces in twips (1/20 point).
struct RtfParagraphFormat {
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;  // \li
    int firstIndent = 0; // \fi, may be negative
    int spaceBefore = 0; // \sb
    int spaceAfter = 0;  // \sa
    bool operator==(const RtfParagraphFormat&) const = default;
};

struct RtfParagraph {
    RtfParagraphFormat format;
    std::vector<RtfRun> runs;
    std::string plainText() const;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;
    std::string plainText() const; // paragraphs joined with "\n"
};

RtfDocument readRtf(std::string_view bytes);
