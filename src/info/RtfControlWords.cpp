// The control words of the RTF subset: destinations, special characters and formatting.
#include "info/RtfControlWords.h"

#include <algorithm>
#include <map>

// Looks the word up in a fixed table built on the first call. Only fonttbl and colortbl open a
// table of their own; every other listed word gives Skip. An unlisted word gives nullopt, and the
// reader then treats it as an ordinary control word.
std::optional<RtfDestination> destinationOfWord(std::string_view word)
{
    static const std::map<std::string_view, RtfDestination> destinations = {
        {"fonttbl", RtfDestination::FontTable}, {"colortbl", RtfDestination::ColourTable},
        {"stylesheet", RtfDestination::Skip},   {"info", RtfDestination::Skip},
        {"pict", RtfDestination::Skip},         {"header", RtfDestination::Skip},
        {"headerl", RtfDestination::Skip},      {"headerr", RtfDestination::Skip},
        {"headerf", RtfDestination::Skip},      {"footer", RtfDestination::Skip},
        {"footerl", RtfDestination::Skip},      {"footerr", RtfDestination::Skip},
        {"footerf", RtfDestination::Skip},      {"footnote", RtfDestination::Skip},
        {"fldinst", RtfDestination::Skip},      {"object", RtfDestination::Skip},
        {"listtable", RtfDestination::Skip},    {"listoverridetable", RtfDestination::Skip},
        {"revtbl", RtfDestination::Skip},       {"rsidtbl", RtfDestination::Skip},
        {"xmlnstbl", RtfDestination::Skip},     {"filetbl", RtfDestination::Skip},
        {"themedata", RtfDestination::Skip},    {"datastore", RtfDestination::Skip},
        {"latentstyles", RtfDestination::Skip}, {"colorschememapping", RtfDestination::Skip},
        {"annotation", RtfDestination::Skip},   {"nonshppict", RtfDestination::Skip},
    };
    const auto found = destinations.find(word);
    return found != destinations.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<char32_t> characterOfWord(std::string_view word)
{
    // \line maps to the line separator U+2028 and not to a paragraph break, so it stays inside the
    // current paragraph.
    static const std::map<std::string_view, char32_t> characters = {
        {"line", U'\u2028'},      {"emdash", U'\u2014'},    {"endash", U'\u2013'},
        {"bullet", U'\u2022'},    {"lquote", U'\u2018'},    {"rquote", U'\u2019'},
        {"ldblquote", U'\u201C'}, {"rdblquote", U'\u201D'},
    };
    const auto found = characters.find(word);
    return found != characters.end() ? std::optional(found->second) : std::nullopt;
}

// value is what the reader passes as parameter or 1, so "\b" turns bold on and "\b0" turns it off.
// Only fs looks at parameter itself: a bare \fs resets to 24 half-points, \fs1 becomes 2 and
// \fs99999 becomes 3276. Character formatting is left alone by pard.
bool applyFormattingWord(std::string_view word, std::optional<int> parameter, int value,
                         RtfCharFormat& chars, RtfParagraphFormat& paragraph)
{
    if (word == "b") {
        chars.bold = value != 0;
    } else if (word == "i") {
        chars.italic = value != 0;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
               word == "uldash" || word == "ulth") {
        chars.underline = value != 0;
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "fs") {
        chars.halfPoints = parameter ? std::clamp(*parameter, 2, 3276) : 24;
    } else if (word == "pard") {
        paragraph = RtfParagraphFormat{};
    } else if (word == "ql") {
        paragraph.alignment = RtfAlignment::Left;
    } else if (word == "qc") {
        paragraph.alignment = RtfAlignment::Centre;
    } else if (word == "qr") {
        paragraph.alignment = RtfAlignment::Right;
    } else if (word == "qj") {
        paragraph.alignment = RtfAlignment::Justify;
    } else if (word == "li") {
        // Indents are clamped to ±31680 and spacing to 0..31680, so \li-50000 stores -31680.
        paragraph.leftIndent = std::clamp(value, -31680, 31680);
    } else if (word == "fi") {
        paragraph.firstIndent = std::clamp(value, -31680, 31680);
    } else if (word == "sa") {
        paragraph.spaceAfter = std::clamp(value, 0, 31680);
    } else if (word == "sb") {
        paragraph.spaceBefore = std::clamp(value, 0, 31680);
    } else {
        return false;
    }
    return true;
}

// ansicpg passes its number through, so \ansicpg1251 gives 1251 and a bare \ansicpg gives 1. The
// other three words give fixed pages; 10000 is the number RtfCodePage turns into the MACINTOSH
// converter.
std::optional<int> codePageOfWord(std::string_view word, int value)
{
    if (word == "ansicpg") {
        return value;
    }
    if (word == "pc") {
        return 437;
    }
    if (word == "pca") {
        return 850;
    }
    if (word == "mac") {
        return 10000;
    }
    return std::nullopt;
}
