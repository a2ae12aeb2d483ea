// Colour texts both ways and the resolution of colour values to screen colours.
#include "colour/ColourText.h"

#include "common/Exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// One input text for colourFromText and the int32 colour value it must yield.
struct TextToColourCase {
    std::string text;
    int32_t expected;
};

// When a case fails, gtest prints the parameter through this operator, so the report shows the
// quoted input text rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const TextToColourCase& c)
{
    return out << "\"" << c.text << "\"";
}

class ColourFromTextTest : public ::testing::TestWithParam<TextToColourCase> {};

TEST_P(ColourFromTextTest, Converts)
{
    EXPECT_EQ(colourFromText(GetParam().text), GetParam().expected);
}

// The accepted forms are names in any letter case, decimal, "$" or "0x"/"0X" hex, leading blanks
// and a sign. Hex above 0x7FFFFFFF wraps to a negative int32, so "$FFFFFFFF" gives -1, and leading
// zeros beyond eight digits are allowed. Decimal 255 equals clRed, so red sits in the low byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourFromTextTest,
    ::testing::Values(
        TextToColourCase{"clBlue", 0x00FF0000}, TextToColourCase{"$00FF0000", 0x00FF0000},
        TextToColourCase{"16711680", 0x00FF0000}, TextToColourCase{"0xFF0000", 0x00FF0000},
        TextToColourCase{"CLBLUE", 0x00FF0000}, TextToColourCase{"255", clRed},
        TextToColourCase{"clnone", clNone}, TextToColourCase{"clDefault", clDefault},
        TextToColourCase{"clWindowText", static_cast<int32_t>(0xFF000008)},
        TextToColourCase{"cl3ddkshadow", static_cast<int32_t>(0xFF000015)},
        TextToColourCase{"clMenuBar", static_cast<int32_t>(0xFF00001E)},
        TextToColourCase{"  $ff", 0xFF}, TextToColourCase{"0X1f", 0x1F},
        TextToColourCase{"+12", 12}, TextToColourCase{"-1", -1}, TextToColourCase{"-$1", -1},
        TextToColourCase{"$FFFFFFFF", -1},
        TextToColourCase{"$FF00000D", static_cast<int32_t>(0xFF00000D)},
        TextToColourCase{"$0000000000FF", 0xFF}, TextToColourCase{"2147483647", 2147483647},
        TextToColourCase{"-2147483648", static_cast<int32_t>(0x80000000)}));

class ColourFromTextFailureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ColourFromTextFailureTest, ThrowsConvertErrorNamingTheText)
{
    const std::string& text = GetParam();
    try {
        colourFromText(text);
        FAIL() << "no exception for \"" << text << "\"";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' ist kein gültiger Farbwert");
    }
}

// A trailing blank, a blank before a name, a bare prefix or sign, a doubled sign, "0b" and values
// past 32 bits are all refused. "2147483648" is one above INT32_MAX, and "$100000000" needs nine
// hex digits.
INSTANTIATE_TEST_SUITE_P(Cases, ColourFromTextFailureTest,
                         ::testing::Values("NONE", "none", "", " ", "Foo", "$", "0x", "-", "12abc",
                                           "255 ", "$G0", "1 2", " clBlue", "clBlue2", "2147483648",
                                           "-2147483649", "$100000000", "--1", "0b101"));

// Every table entry must write back as its own name and then parse back to its value.
TEST(ColourToTextTest, NamedColoursGiveTheirNames)
{
    for (const ColourName& entry : ColourNames) {
        EXPECT_EQ(colourToText(entry.value), entry.name);
        EXPECT_EQ(colourFromText(colourToText(entry.value)), entry.value);
    }
}

// Values not in the table become "$" and eight upper-case hex digits of the 32-bit pattern, so -1
// gives "$FFFFFFFF".
TEST(ColourToTextTest, OtherValuesGiveEightUpperCaseHexDigits)
{
    EXPECT_EQ(colourToText(0x000080FF), "$000080FF"); // orange
    EXPECT_EQ(colourToText(0x00ABCDEF), "$00ABCDEF");
    EXPECT_EQ(colourToText(-1), "$FFFFFFFF");
    EXPECT_EQ(colourToText(static_cast<int32_t>(0xFF000019)), "$FF000019"); // index 25: unnamed
    EXPECT_EQ(colourFromText("$000080FF"), 0x000080FF);
}

// Names are compared lower-cased because colourFromText matches names in any case. Two names
// differing only in case would therefore be one name.
TEST(ColourNamesTest, FiftyTwoDistinctNamesAndValues)
{
    std::set<std::string> names;
    std::set<int32_t> values;
    for (const ColourName& entry : ColourNames) {
        std::string lower(entry.name);
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        names.insert(lower);
        values.insert(entry.value);
    }
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(values.size(), 52u); // otherwise a value would not write back as its own name
    EXPECT_EQ(ColourNames.front().name, "clBlack");
    EXPECT_EQ(ColourNames.back().name, "clWindowText");
}

// Records each index asked for and returns it as the red byte, so a result shows which index was
// looked up. m_asked is mutable because systemColour is const.
class FakeSystemColours final : public SystemColours {
public:
    Rgb systemColour(int index) const override
    {
        m_asked.push_back(index);
        return Rgb{static_cast<uint8_t>(index), 1, 2};
    }
    mutable std::vector<int> m_asked;
};

// The value is laid out as 0x00BBGGRR: 0x000080FF gives red 0xFF=255, green 0x80=128, blue 0. The
// desktop is never asked.
TEST(ResolveColourTest, OrdinaryColoursAreRedGreenBlueBytes)
{
    FakeSystemColours system;
    EXPECT_EQ(resolveColour(colourFromText("clBlue"), system), (Rgb{0, 0, 255}));
    EXPECT_EQ(resolveColour(colourFromText("255"), system), (Rgb{255, 0, 0}));
    EXPECT_EQ(resolveColour(0x000080FF, system), (Rgb{255, 128, 0}));
    EXPECT_TRUE(system.m_asked.empty());
}

// A high byte of 0xFF marks a system colour, and the low bits are its index. clHighlight asks for
// 13, clScrollBar for 0 and $FF00001E for 30, in that order.
TEST(ResolveColourTest, SystemColoursComeFromTheDesktop)
{
    FakeSystemColours system;
    EXPECT_EQ(resolveColour(colourFromText("clHighlight"), system), (Rgb{13, 1, 2}));
    EXPECT_EQ(resolveColour(colourFromText("clScrollBar"), system), (Rgb{0, 1, 2}));
    EXPECT_EQ(resolveColour(colourFromText("$FF00001E"), system), (Rgb{30, 1, 2}));
    EXPECT_THAT(system.m_asked, ::testing::ElementsAre(13, 0, 30));
}

// Both sentinels are looked up as index 8, the index carried by clWindowText's value 0xFF000008.
TEST(ResolveColourTest, DefaultAndNoneFallBackToWindowText)
{
    FakeSystemColours system;
    EXPECT_EQ(resolveColour(clDefault, system), (Rgb{8, 1, 2}));
    EXPECT_EQ(resolveColour(clNone, system), (Rgb{8, 1, 2}));
}

} // namespace
