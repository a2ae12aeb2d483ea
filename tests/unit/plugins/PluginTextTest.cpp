// Host buffers as the libraries leave them: terminated or not, UTF-8 or Windows-1252.
#include "plugins/PluginText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TextCase {
    const char* name;
    std::string buffer;
    std::string expected;
};

void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << textCase.name;
}

// Pads the text with NUL bytes up to size, like a fixed-size buffer the host passes to a library;
// "Größe" is 7 UTF-8 bytes, so 9 NULs follow it in a 16-byte buffer.
std::string bufferWith(std::string text, std::size_t size)
{
    text.resize(size, '\0');
    return text;
}

// Each TextCase becomes its own test, named by its name field through the lambda at the end of the
// instantiation.
class PluginTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(PluginTextTest, DecodesTheBuffer)
{
    EXPECT_EQ(pluginText(GetParam().buffer), GetParam().expected);
}

// "NoNulKeepsAllButTheLastByte" shows that the last byte is always treated as the terminator's
// place: "abcd" gives "abc", and the one-byte "x" gives "".
INSTANTIATE_TEST_SUITE_P(
    Buffers, PluginTextTest,
    testing::Values(TextCase{"Utf8", bufferWith("Größe", 16), "Größe"},
                    TextCase{"Windows1252",
                             bufferWith("Gr\xF6\xDF"
                                        "e \x80",
                                        16),
                             "Größe €"},
                    TextCase{"UndefinedWindowsByte", bufferWith("a\x81", 8), "a\u0081"},
                    TextCase{"StopsAtTheFirstNul", std::string("ab\0cd\0", 6), "ab"},
                    TextCase{"Empty", std::string(4, '\0'), ""},
                    TextCase{"NoNulKeepsAllButTheLastByte", "abcd", "abc"},
                    // A UTF-8 text cut inside its last character by the buffer's end stays UTF-8.
                    TextCase{"CutUtf8Character", "ab\xC3\xA4\xC3\xA4", "ab\xC3\xA4"},
                    TextCase{"CutThreeByteCharacter", "a\xE2\x82\xAC\xE2\x82x", "a\xE2\x82\xAC"},
                    TextCase{"CutWindowsTextIsWindows", "\xE4\xE4\xE4\xE4", "äää"},
                    TextCase{"OneByteBuffer", "x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A buffer with no bytes at all, not even one NUL, must still give empty text.
TEST(pluginText, EmptyBufferGivesEmptyText)
{
    EXPECT_EQ(pluginText({}), "");
}

} // namespace
