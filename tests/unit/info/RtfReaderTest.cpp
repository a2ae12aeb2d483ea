// The RTF reader: documents as a person reads them, damaged and hostile input.
#include "info/RtfReader.h"

#include "TestPaths.h"
#include "config/TextEncoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Returns the first run, in paragraph order, whose text contains the given piece, or nullptr if
// none does. The pointer points into the document and is valid only while the document lives.
const RtfRun* runWith(const RtfDocument& document, const std::string& text)
{
    for (const auto& paragraph : document.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (run.text.find(text) != std::string::npos) {
                return &run;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(RtfReader, ParagraphsFormatsAndUmlauts)
{
    // The header groups must add no text: the font table with its panose subgroup, the colour
    // table, the info title and the generator. Only the three paragraphs ended by \par do.
    const RtfDocument document = readRtf(
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0202}Times New Roman;}})"
        R"({\colortbl ;\red0\green64\blue128;}{\info{\title Titel}}{\*\generator X;})"
        "\r\n\\pard\\qc\\sa240\\b\\fs32 Nutzungsbedingungen\\b0\\par\r\n"
        R"(\pard\li200\fi-100\sb60 Sie d\'fcrfen {\i kursiv} und {\ul unterstrichen} und {\f1\cf1 farbig}, )"
        R"(M\u228?rz\tab Spalte\line neue Zeile\par)"
        R"(\pard\qr\fs16 Ende {\pict\pngblip 89504e47} \{klammern\}\\\par})");
    // Three \par give exactly three paragraphs, so the final \par before the closing brace adds no
    // empty fourth one.
    ASSERT_EQ(document.paragraphs.size(), 3u);
    EXPECT_EQ(document.plainText(),
              "Nutzungsbedingungen\n"
              "Sie dürfen kursiv und unterstrichen und farbig, März\tSpalte\u2028neue Zeile\n"
              "Ende  {klammern}\\");

    // \qc, \sa240 and \fs32 (half-points, so 16 point) arrive as set, and \b0 before \par keeps
    // the title a single bold run.
    const RtfParagraph& title = document.paragraphs[0];
    EXPECT_EQ(title.format.alignment, RtfAlignment::Centre);
    EXPECT_EQ(title.format.spaceAfter, 240);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_TRUE(title.runs[0].format.bold);
    EXPECT_EQ(title.runs[0].format.halfPoints, 32);

    // \pard resets alignment to Left, and the negative \fi keeps its sign.
    const RtfParagraphFormat& body = document.paragraphs[1].format;
    EXPECT_EQ(body.alignment, RtfAlignment::Left);
    EXPECT_EQ(body.leftIndent, 200);
    EXPECT_EQ(body.firstIndent, -100);
    EXPECT_EQ(body.spaceBefore, 60);
    EXPECT_EQ(document.paragraphs[2].format.alignment, RtfAlignment::Right);

    // Formatting is scoped to groups: the italic ends at its closing brace, and the title's bold
    // was already turned off by \b0.
    ASSERT_TRUE(runWith(document, "kursiv"));
    EXPECT_TRUE(runWith(document, "kursiv")->format.italic);
    EXPECT_FALSE(runWith(document, "kursiv")->format.bold);
    EXPECT_TRUE(runWith(document, "unterstrichen")->format.underline);
    // \f1 names the second font-table entry, and its panose subgroup is not part of the name. \cf1
    // takes the first real colour because the table's leading ";" is entry 0.
    const RtfRun* coloured = runWith(document, "farbig");
    ASSERT_TRUE(coloured);
    EXPECT_EQ(coloured->format.fontName, "Times New Roman");
    EXPECT_TRUE(coloured->format.hasColour);
    EXPECT_EQ(coloured->format.colour, (RtfColour{0, 64, 128}));
    // Neither the info title nor the picture's hex data may show up as text.
    EXPECT_FALSE(runWith(document, "Titel"));
    EXPECT_FALSE(runWith(document, "89504e47"));
    EXPECT_EQ(runWith(document, "Ende")->format.halfPoints, 16);
}

TEST(RtfReader, UnicodeFallbacksCodePagesAndSymbols)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({\rtf1\ansi \u228?\u246?\u252?})", "äöü"},
        {R"({\rtf1\ansi\uc2 \u8364\'80\'80 Euro})", "€ Euro"},
        {R"({\rtf1\ansi\uc0 \u8364 x})", "€x"},
        {R"({\rtf1\ansi \u-10179?\u-8704? Gesicht})", "\U0001F600 Gesicht"},
        {R"({\rtf1\ansi \u-10179?x})", "\uFFFDx"},
        {R"({\rtf1\ansi {\u228\'e4}\'e4})", "ää"},
        {R"({\rtf1\ansi \'80 \'84\'93})", "€ „“"},
        {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", "Аб"},
        {R"({\rtf1\ansi\ansicpg1250 \'9a})", "š"},
        {R"({\rtf1\ansi\ansicpg99999 \'e4})", "ä"},
        {R"({\rtf1\ansi a\~b\-c\_d\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         "a\u00A0bc\u2011d\u2014\u2013\u2022\u2018\u2019\u201C\u201D"},
        {R"({\rtf1\ansi \unknownword42 bleibt {\*\unbekannt weg}da})", "bleibt da"},
        {"{\\rtf1\\ansi {\\bin4 }}}}x}", "x"},
    };
    for (const auto& [rtf, expected] : cases) {
        EXPECT_EQ(readRtf(rtf).plainText(), expected) << rtf;
    }
}

// Text read before the damage is kept and surplus closing braces are ignored. Escapes with missing
// or bad hex digits lose the escape but keep the rest. A NUL byte is dropped, and text without an
// RTF header passes through unchanged.
TEST(RtfReader, DamagedDocumentsShowWhatCanBeRead)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"({\rtf1\ansi Anfang\par {\b fett)", "Anfang\nfett"},     // braces missing
        {R"({\rtf1\ansi Text}} mehr}})", "Text mehr"},              // too many closing
        {R"({\rtf1\ansi abc\'e)", "abc"},                           // truncated escape
        {R"({\rtf1\ansi abc\'zz def})", "abczz def"},               // bad hex digits
        {R"({\rtf1\ansi abc\)", "abc"},                             // lone backslash
        {R"({\rtf1\ansi \fs99999999999999999999 gross})", "gross"}, // huge parameter
        {R"({\rtf1\ansi \u99999999999? x})", ""},                   // huge \u
        {R"({\rtf1\ansi \bin999999 weg})", ""},                     // \bin past the end
        {std::string("{\\rtf1 a\0b}", 11), "ab"},                   // a NUL byte
        {"", ""},
        {"plain words", "plain words"},
    };
    for (const auto& [rtf, expected] : cases) {
        const std::string text = readRtf(rtf).plainText();
        if (rtf.find("\\u99999999999") != std::string::npos) {
            EXPECT_NE(text.find(" x"), std::string::npos) << rtf;
        } else {
            EXPECT_EQ(text, expected) << rtf;
        }
    }
    // The unclosed bold group still formats "fett" in the second paragraph.
    const RtfDocument bold = readRtf(R"({\rtf1\ansi Anfang\par {\b fett)");
    ASSERT_EQ(bold.paragraphs.size(), 2u);
    EXPECT_TRUE(bold.paragraphs[1].runs.at(0).format.bold);
}

TEST(RtfReader, LongFontNamesAreCutBetweenCharacters)
{
    // Found by fuzzing: a font name cut at a byte limit inside an umlaut.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 x";
    // Each \'e4 is ä, two bytes in UTF-8, so the full name would be 601 bytes. 128 umlauts after
    // "x" would already need 257 bytes.
    for (int i = 0; i < 300; ++i) {
        rtf += "\\'e4";
    }
    rtf += ";}}\\f0 Text}";
    // "Text" is set in \f0, so its run carries the cut name.
    const RtfDocument document = readRtf(rtf);
    ASSERT_EQ(document.plainText(), "Text");
    const std::string& name = document.paragraphs.at(0).runs.at(0).format.fontName;
    EXPECT_TRUE(isValidUtf8(name));
    EXPECT_EQ(name.size(), 255u); // "x" and 127 times "ä"
}

TEST(RtfReader, DeepNestingNeedsNoStack)
{
    // "tief" sits inside 100000 nested groups, and " flach" follows the last closing brace.
    const size_t depth = 100000;
    std::string rtf = "{\\rtf1\\ansi ";
    rtf += std::string(depth, '{') + "\\b tief" + std::string(depth, '}') + " flach}";
    const RtfDocument document = readRtf(rtf);
    EXPECT_EQ(document.plainText(), "tief flach");
    // Unclosed to the end, too.
    EXPECT_EQ(readRtf("{\\rtf1 " + std::string(depth, '{') + "x").plainText(), "x");
}

// Reads the shipped terms document. rfind at position 0 checks that it begins with the RTF header
// before it is parsed.
TEST(RtfReader, TheProgramsTermsDocument)
{
    std::ifstream file(FISKALO_TERMS_DOCUMENT, std::ios::binary);
    ASSERT_TRUE(file) << FISKALO_TERMS_DOCUMENT;
    std::stringstream bytes;
    bytes << file.rdbuf();
    ASSERT_EQ(bytes.str().rfind("{\\rtf1\\ansi", 0), 0u);
    const RtfDocument document = readRtf(bytes.str());
    // There must be at least ten paragraphs, the first centred and holding the title. A "Fiskalo;"
    // match would mean the generator group leaked into the text.
    ASSERT_GE(document.paragraphs.size(), 10u);
    EXPECT_EQ(document.paragraphs[0].plainText(), "Fiskalo 2 – Nutzungsbedingungen und Hinweise");
    EXPECT_EQ(document.paragraphs[0].format.alignment, RtfAlignment::Centre);
    EXPECT_NE(document.plainText().find("Sie dürfen das Programm ohne Gebühr"), std::string::npos);
    EXPECT_EQ(document.plainText().find("Fiskalo;"), std::string::npos); // the generator is hidden
}
