// A small RTF reader: groups on an explicit stack, the character and paragraph
// controls our documents use, the font and colour tables, \'hh and \uN.
#include "info/RtfReader.h"

#include "info/RtfCodePage.h"
#include "info/RtfControlWords.h"
#include "text/Ascii.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

// Deeper groups share the state of the deepest kept one, so memory stays bounded.
constexpr size_t MaxKeptDepth = 1000;
// Letters past this count are still consumed but not kept.
constexpr size_t MaxWordLetters = 32;
// Each digit is clamped, so a long run cannot overflow: "\li99999999999" reads as 1'000'000'000.
constexpr int MaxParameter = 1'000'000'000;
constexpr size_t MaxFontNameBytes = 256;

// One entry per open group. openGroup copies the parent's entry, so a group inherits formatting
// and destination, and closing it brings back the parent's.
struct GroupState {
    RtfCharFormat chars;
    RtfParagraphFormat paragraph;
    RtfDestination destination = RtfDestination::Text;
    // -1 while no \f has started a font table entry in this group.
    int fontNumber = -1;
    int unicodeSkip = 1; // \ucN: fallback characters after \uN
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Reader {
public:
    // The root state keeps the stack non-empty, which state() relies on, and closeGroup never pops
    // it. The viewed bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : m_bytes(bytes) { m_stack.emplace_back(); }

    // Reads the input once, front to back. Bare CR and LF are RTF line wrapping and add nothing,
    // and any other byte below 0x20 is dropped.
    RtfDocument read()
    {
        while (m_position < m_bytes.size()) {
            const char c = m_bytes[m_position++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlSymbolOrWord();
                break;
            case '\r':
            case '\n':
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) {
                    codePageByte(static_cast<uint8_t>(c));
                }
                break;
            }
        }
        // Text after the last \par still becomes a paragraph.
        finishParagraph(true);
        return std::move(m_document);
    }

private:
    GroupState& state() { return m_stack.back(); }

    void openGroup()
    {
        m_pendingSkip = 0;
        if (m_stack.size() < MaxKeptDepth) {
            m_stack.push_back(m_stack.back());
        } else {
            ++m_excessDepth;
        }
    }

    void closeGroup()
    {
        m_pendingSkip = 0;
        if (m_excessDepth > 0) {
            --m_excessDepth;
            return;
        }
        // A "}" with no open group is ignored.
        if (m_stack.size() <= 1) {
            return; // an unmatched brace: nothing to close
        }
        // Runs before the pop, so a font entry closed by its group's brace is stored under that
        // group's font number.
        finishTableEntry();
        m_stack.pop_back();
    }

    // A word may carry a sign only when a digit follows. "\fs-5 x" gives word fs with parameter
    // -5. In "\b-x" the word b has no parameter, and the "-" is then read as text.
    void controlSymbolOrWord()
    {
        if (m_position >= m_bytes.size()) {
            return;
        }
        const char c = m_bytes[m_position];
        if (!isLetter(c)) {
            ++m_position;
            controlSymbol(c);
            return;
        }
        std::string word;
        while (m_position < m_bytes.size() && isLetter(m_bytes[m_position])) {
            if (word.size() < MaxWordLetters) {
                word += m_bytes[m_position];
            }
            ++m_position;
        }
        std::optional<int> parameter;
        bool negative = false;
        if (m_position < m_bytes.size() && m_bytes[m_position] == '-' &&
            m_position + 1 < m_bytes.size() && m_bytes[m_position + 1] >= '0' &&
            m_bytes[m_position + 1] <= '9') {
            negative = true;
            ++m_position;
        }
        if (m_position < m_bytes.size() && m_bytes[m_position] >= '0' &&
            m_bytes[m_position] <= '9') {
            long long value = 0;
            while (m_position < m_bytes.size() && m_bytes[m_position] >= '0' &&
                   m_bytes[m_position] <= '9') {
                value = std::min<long long>(value * 10 + (m_bytes[m_position] - '0'), MaxParameter);
                ++m_position;
            }
            parameter = static_cast<int>(negative ? -value : value);
        }
        // A single space after a word is its delimiter: "\b bold" shows "bold".
        if (m_position < m_bytes.size() && m_bytes[m_position] == ' ') {
            ++m_position;
        }
        controlWord(word, parameter);
    }

    // True when the character is swallowed as part of a \uN fallback.
    bool skippedAsFallback()
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return true;
        }
        return false;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (!skippedAsFallback()) {
                text(std::string(1, c));
            }
            return;
        case '\'': {
            int value = -1;
            // \' takes exactly two hex digits, so "\'e4" sends byte 0xE4 through the code page.
            // When either one is not a hex digit, nothing more is consumed and the characters that
            // follow are read as text.
            if (m_position + 1 < m_bytes.size()) {
                const int high = hexDigitValue(m_bytes[m_position]);
                const int low = hexDigitValue(m_bytes[m_position + 1]);
                if (high >= 0 && low >= 0) {
                    value = high * 16 + low;
                    m_position += 2;
                }
            } else if (m_position < m_bytes.size() && hexDigitValue(m_bytes[m_position]) >= 0) {
                ++m_position; // an escape cut off by the end of the input
            }
            if (value >= 0) {
                codePageByte(static_cast<uint8_t>(value));
            }
            return;
        }
        case '*':
            // Only this group's state changes, so the skipping ends when the group closes.
            state().destination = RtfDestination::Skip;
            return;
        case '~':
            special(U'\u00A0');
            return;
        case '_':
            special(U'\u2011');
            return;
        case '-':
            skippedAsFallback(); // an optional hyphen is not shown
            return;
        case '\r':
        case '\n':
            // A backslash before a line break is a paragraph break.
            controlWord("par", std::nullopt);
            return;
        default:
            skippedAsFallback();
            return;
        }
    }

    void special(char32_t code)
    {
        if (skippedAsFallback()) {
            return;
        }
        std::string utf8;
        appendUtf8(utf8, code);
        text(utf8);
    }

    void controlWord(const std::string& word, std::optional<int> parameter)
    {
        const int value = parameter.value_or(1);
        GroupState& current = state();
        if (word == "u") {
            unicode(value);
            return;
        }
        if (skippedAsFallback()) {
            return;
        }
        // A destination word in a group still in Text opens it. Repeating the same destination
        // keeps it. A different one makes the group Skip, so \fonttbl inside a colour table group
        // hides that group.
        if (const std::optional<RtfDestination> opened = destinationOfWord(word)) {
            if (current.destination == RtfDestination::Text) {
                current.destination = *opened;
            } else if (current.destination != *opened) {
                current.destination = RtfDestination::Skip;
            }
            return;
        }
        if (word == "bin") {
            // Binary data: its bytes are skipped, never read as text.
            const size_t length = parameter && *parameter > 0 ? static_cast<size_t>(*parameter) : 0;
            m_position += std::min(length, m_bytes.size() - m_position);
            return;
        }
        // In the font table only \f matters: it closes the previous entry and starts the next.
        // Family words such as \fswiss are dropped.
        if (current.destination == RtfDestination::FontTable) {
            if (word == "f") {
                finishTableEntry();
                current.fontNumber = value;
            }
            return;
        }
        if (current.destination == RtfDestination::ColourTable) {
            // Components are clamped, so \red300 stores 255. m_colourGiven marks that the entry
            // named at least one component.
            const int component = std::clamp(value, 0, 255);
            if (word == "red") {
                m_colour.red = static_cast<uint8_t>(component);
                m_colourGiven = true;
            } else if (word == "green") {
                m_colour.green = static_cast<uint8_t>(component);
                m_colourGiven = true;
            } else if (word == "blue") {
                m_colour.blue = static_cast<uint8_t>(component);
                m_colourGiven = true;
            }
            return;
        }
        characterOrParagraphWord(word, parameter, value);
    }

    void characterOrParagraphWord(const std::string& word, std::optional<int> parameter, int value)
    {
        GroupState& current = state();
        RtfCharFormat& chars = current.chars;
        // Breaks in a skipped or table destination are dropped.
        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            if (current.destination == RtfDestination::Text) {
                finishParagraph(false);
            }
        } else if (word == "tab" || word == "cell") {
            text("\t");
        } else if (const std::optional<char32_t> character = characterOfWord(word)) {
            special(*character);
        } else if (word == "f") {
            // An unknown font number clears the name and does not keep the previous one.
            const auto font = m_fonts.find(value);
            chars.fontName = font != m_fonts.end() ? font->second : std::string();
        } else if (word == "cf") {
            // Numbers count the table's ";" entries. "{\colortbl;\red255\green0\blue0;}" gives
            // [none, red], so \cf1 is red while \cf0 or \cf5 means no colour.
            if (value > 0 && static_cast<size_t>(value) < m_colours.size() &&
                m_colours[static_cast<size_t>(value)]) {
                chars.hasColour = true;
                chars.colour = *m_colours[static_cast<size_t>(value)];
            } else {
                chars.hasColour = false;
            }
        } else if (word == "plain") {
            // Resets to the defaults and then restores the \deff font when the font table lists
            // it.
            chars = RtfCharFormat{};
            applyDefaultFont(chars);
        } else if (word == "uc") {
            current.unicodeSkip = std::clamp(value, 0, 10);
        } else if (const std::optional<int> codePage = codePageOfWord(word, value)) {
            m_codePage.use(*codePage);
        } else if (word == "deff") {
            m_defaultFont = value;
        } else {
            // Every other control word but the formatting ones is skipped.
            applyFormattingWord(word, parameter, value, chars, current.paragraph);
        }
    }

    void applyDefaultFont(RtfCharFormat& chars) const
    {
        if (const auto font = m_fonts.find(m_defaultFont); font != m_fonts.end()) {
            chars.fontName = font->second;
        }
    }

    void unicode(int value)
    {
        // \uN is a signed 16-bit number; two of them may form a surrogate pair.
        const char32_t unit = static_cast<char32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        const int skip = state().unicodeSkip;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushHighSurrogate();
            m_highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && m_highSurrogate != 0) {
            const char32_t code = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            m_highSurrogate = 0;
            std::string utf8;
            appendUtf8(utf8, code);
            text(utf8);
        } else {
            std::string utf8;
            appendUtf8(utf8, unit);
            text(utf8);
        }
        // Set after the character, so the next N fallback characters are swallowed. Because they
        // never reach text(), a waiting high surrogate survives its own fallback.
        m_pendingSkip = skip;
    }

    void flushHighSurrogate()
    {
        if (m_highSurrogate != 0) {
            m_highSurrogate = 0;
            appendText("\xEF\xBF\xBD");
        }
    }

    void codePageByte(uint8_t byte)
    {
        if (skippedAsFallback()) {
            return;
        }
        text(m_codePage.text(byte));
    }

    void text(const std::string& utf8)
    {
        // Any text that is not a four-byte UTF-8 sequence ends a waiting high surrogate: U+FFFD is
        // written first.
        if (m_highSurrogate != 0 && !(utf8.size() == 4 && static_cast<uint8_t>(utf8[0]) >= 0xF0)) {
            flushHighSurrogate();
        }
        appendText(utf8);
    }

    void appendText(const std::string& utf8)
    {
        GroupState& current = state();
        switch (current.destination) {
        case RtfDestination::Text: {
            auto& runs = m_paragraph.runs;
            // A run grows while the format stays equal; any change starts a new run.
            if (runs.empty() || !(runs.back().format == current.chars)) {
                runs.push_back({current.chars, {}});
            }
            runs.back().text += utf8;
            break;
        }
        case RtfDestination::FontTable:
            // Whole characters only, so a long name is never cut inside one.
            if (m_tableText.size() + utf8.size() <= MaxFontNameBytes) {
                m_tableText += utf8;
            }
            break;
        case RtfDestination::ColourTable:
            // Each byte arrives on its own, so a lone ";" ends an entry. An entry with no
            // component, such as the usual leading ";", is stored as nullopt so positions still
            // match \cf numbers.
            if (utf8 == ";") {
                m_colours.push_back(m_colourGiven ? std::optional<RtfColour>(m_colour)
                                                  : std::nullopt);
                m_colour = {};
                m_colourGiven = false;
            }
            break;
        case RtfDestination::Skip:
            break;
        }
    }

    // A font entry ends at ";" or with its group.
    void finishTableEntry()
    {
        GroupState& current = state();
        if (current.destination != RtfDestination::FontTable) {
            return;
        }
        if (current.fontNumber < 0) {
            m_tableText.clear();
            return;
        }
        std::string name = m_tableText.substr(0, m_tableText.find(';'));
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        while (!name.empty() && name.front() == ' ') {
            name.erase(name.begin());
        }
        if (!name.empty()) {
            // emplace keeps the first name given for a repeated number.
            m_fonts.emplace(current.fontNumber, name);
        }
        current.fontNumber = -1;
        m_tableText.clear();
    }

    void finishParagraph(bool atEnd)
    {
        flushHighSurrogate();
        if (atEnd && m_paragraph.runs.empty()) {
            return; // the document's closing brace after its last \par
        }
        // The paragraph takes the formatting in force at its break, not the formatting its text
        // started with.
        m_paragraph.format = state().paragraph;
        m_document.paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = RtfParagraph{};
    }

    std::string_view m_bytes;
    size_t m_position = 0;
    std::vector<GroupState> m_stack;
    size_t m_excessDepth = 0;
    int m_pendingSkip = 0;
    char32_t m_highSurrogate = 0;
    RtfCodePage m_codePage;
    std::map<int, std::string> m_fonts;
    int m_defaultFont = 0;
    std::string m_tableText;
    std::vector<std::optional<RtfColour>> m_colours;
    RtfColour m_colour;
    bool m_colourGiven = false;
    RtfParagraph m_paragraph;
    RtfDocument m_document;
};

} // namespace

std::string RtfParagraph::plainText() const
{
    std::string text;
    for (const RtfRun& run : runs) {
        text += run.text;
    }
    return text;
}

std::string RtfDocument::plainText() const
{
    std::string text;
    // Paragraphs are joined with "\n" and there is no trailing newline, so an empty document gives
    // an empty string.
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        if (index > 0) {
            text += "\n";
        }
        text += paragraphs[index].plainText();
    }
    return text;
}

RtfDocument readRtf(std::string_view bytes)
{
    return Reader(bytes).read();
}
