// UTF-8 validation and the Windows-1252 fallback.
#include "config/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* title;
    std::string bytes;
    std::string decoded;
};

// Lets gtest print a failing parameter as its title instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const EncodingCase& c)
{
    return out << c.title;
}

// Each EncodingCase becomes one instance of GivesUtf8, with GetParam giving its bytes and the
// expected result.
class DecodeTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DecodeTest, GivesUtf8)
{
    // The expected text is UTF-8 for every case, whether the input was valid UTF-8 or not.
    EXPECT_EQ(decodeUtf8OrWindows1252(GetParam().bytes), GetParam().decoded);
}

// Every Values entry is a separate test, so one failing case does not hide the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(
        EncodingCase{"ASCII", "abc", "abc"},
        EncodingCase{"valid UTF-8 stays", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80",
                     "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EncodingCase{"Windows-1252 umlauts", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "ÄÖÜäöüß"},
        EncodingCase{"Windows-1252 euro, quotes and dashes", "\x80\x84\x93\x94\x96\x9F", "€„“”–Ÿ"},
        EncodingCase{"undefined Windows-1252 bytes keep their number", "\x81", "\xC2\x81"},
        EncodingCase{"truncated sequence", "a\xC3", "a\xC3\x83"},
        EncodingCase{"overlong form is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        EncodingCase{"surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        EncodingCase{"beyond U+10FFFF is no UTF-8", "\xF4\x90\x80\x80",
                     "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"}));

} // namespace
