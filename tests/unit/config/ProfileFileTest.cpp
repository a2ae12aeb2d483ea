// Reading the profile file: missing parts, names, trimming, cutting, encodings, integers.
#include "config/ProfileFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {

// One string read: the file's bytes, where nullopt means no file is written; the names asked for;
// the default; a buffer size counted in characters including room for a terminator; and the
// expected result.
struct StringReadCase {
    const char* title;
    std::optional<std::string> file; // nullopt: there is no file
    std::string section;
    std::string key;
    std::string defaultValue;
    size_t bufferSize;
    std::string expected;
};

// Printing only the title gives each failing parameter a readable name in gtest output.
std::ostream& operator<<(std::ostream& out, const StringReadCase& readCase)
{
    return out << readCase.title;
}

class ProfileStringReadTest : public TempFolderTest,
                              public ::testing::WithParamInterface<StringReadCase> {};

TEST_P(ProfileStringReadTest, DeliversValueOrDefault)
{
    const StringReadCase& c = GetParam();
    const std::string path = pathOf("kelta.ini");
    if (c.file) {
        writeBytes(path, *c.file);
    }
    EXPECT_EQ(readProfileString(path, c.section, c.key, c.defaultValue, c.bufferSize), c.expected);
}

// CRLF file with two sections; the "key of another section" case uses it to show that
// HighlightChanges is not found under Info.
const std::string Common = "[Info]\r\nVersion=2.1\r\n[Common]\r\nHighlightChanges=clBlue\r\n";

// Worked cuts: size 4 on "abcdef" keeps 3 characters, "abc"; size 3 on "Müller" keeps "Mü", two
// characters although ü takes two bytes; sizes 1 and 0 give "" rather than the default. Bytes that
// are not UTF-8 are read as Windows-1252 and returned as UTF-8. Only the first matching section is
// searched.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStringReadTest,
    ::testing::Values(
        StringReadCase{"no file", std::nullopt, "Common", "HighlightChanges", "255", 99, "255"},
        StringReadCase{"empty file", "", "Common", "HighlightChanges", "255", 99, "255"},
        StringReadCase{"no section", Common, "Calculation", "VAT", "19", 99, "19"},
        StringReadCase{"no key", Common, "Common", "KeepVAT", "x", 99, "x"},
        StringReadCase{"key of another section", Common, "Info", "HighlightChanges", "d", 99, "d"},
        StringReadCase{"present", Common, "Common", "HighlightChanges", "255", 99, "clBlue"},
        StringReadCase{"names ignore case", Common, "COMMON", "highlightchanges", "", 99, "clBlue"},
        StringReadCase{"umlaut names ignore case", "[Währung]\r\nÄnderung=1\r\n", "WÄHRUNG",
                       "äNDERUNG", "", 99, "1"},
        StringReadCase{"blanks around names and values", "  [ Common ]\t\r\n  VAT \t=\t 7,5  \r\n",
                       "Common", "VAT", "19", 99, "7,5"},
        StringReadCase{"present but empty is not the default", "[Calculation]\r\nVAT=\r\n",
                       "Calculation", "VAT", "19", 99, ""},
        StringReadCase{"double quotes removed", "[S]\r\nk=\"  a b  \"\r\n", "S", "k", "", 99,
                       "  a b  "},
        StringReadCase{"single quotes removed", "[S]\r\nk='x'\r\n", "S", "k", "", 99, "x"},
        StringReadCase{"unmatched quotes kept", "[S]\r\nk=\"x'\r\n", "S", "k", "", 99, "\"x'"},
        StringReadCase{"equals sign inside the value", "[S]\r\nk=a=b\r\n", "S", "k", "", 99, "a=b"},
        StringReadCase{"cut to buffer size - 1", "[S]\r\nk=abcdef\r\n", "S", "k", "", 4, "abc"},
        StringReadCase{"cut never splits a character", "[S]\r\nk=Müller\r\n", "S", "k", "", 3,
                       "Mü"},
        StringReadCase{"cut counts characters, not bytes", "[S]\r\nk=äöü€\r\n", "S", "k", "", 4,
                       "äöü"},
        StringReadCase{"default is cut too", std::nullopt, "S", "k", "19", 2, "1"},
        StringReadCase{"buffer of one gives nothing", "[S]\r\nk=v\r\n", "S", "k", "d", 1, ""},
        StringReadCase{"buffer of zero gives nothing", "[S]\r\nk=v\r\n", "S", "k", "d", 0, ""},
        StringReadCase{"first of two sections wins", "[S]\r\nk=1\r\n[T]\r\n[s]\r\nk=2\r\nj=3\r\n",
                       "S", "k", "", 99, "1"},
        StringReadCase{"later duplicate section is not searched", "[S]\r\nk=1\r\n[s]\r\nj=3\r\n",
                       "S", "j", "none", 99, "none"},
        StringReadCase{"first of two keys wins", "[S]\r\nK=1\r\nk=2\r\n", "S", "k", "", 99, "1"},
        StringReadCase{"keys before any section belong to none", "k=1\r\n[S]\r\n", "S", "k", "d",
                       99, "d"},
        StringReadCase{"comment lines are not keys", "[S]\r\n;k=1\r\n# k=2\r\nk=3\r\n", "S", "k",
                       "", 99, "3"},
        StringReadCase{"odd lines are skipped", "[S]\r\nno equals here\r\n[broken\r\nk=4\r\n",
                       "broken", "k", "", 99, "4"},
        StringReadCase{"line feeds alone", "[A]\nk=1\n[S]\nk=2\n", "S", "k", "", 99, "2"},
        StringReadCase{"last line without a break", "[S]\r\nk=end", "S", "k", "", 99, "end"},
        StringReadCase{"UTF-8 byte-order mark", "\xEF\xBB\xBF[Info]\r\nVersion=2.1\r\n", "Info",
                       "Version", "", 99, "2.1"},
        StringReadCase{"Windows-1252 umlauts and euro",
                       "[Common]\r\nName=M\xFCller \x80 Stra\xDF"
                       "e\r\n",
                       "Common", "Name", "", 99, "Müller € Straße"},
        StringReadCase{"Windows-1252 section name", "[W\xE4hrung]\r\nk=1\r\n", "Währung", "k", "",
                       99, "1"},
        StringReadCase{"byte-order mark before Windows-1252 text",
                       "\xEF\xBB\xBF[\xC4]\r\nk=\xE4\r\n", "Ä", "k", "", 99, "ä"},
        StringReadCase{"cut of a Windows-1252 value counts characters", "[S]\r\nk=\xE4\xF6\xFC\r\n",
                       "S", "k", "", 3, "äö"}));

// value is what follows "k="; nullopt writes only the section header, so the key is absent.
struct IntReadCase {
    std::optional<std::string> value; // nullopt: the key is missing
    int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const IntReadCase& readCase)
{
    // A missing key is printed as the word missing, so it cannot be confused with an empty value.
    return out << (readCase.value ? "\"" + *readCase.value + "\"" : std::string("missing"));
}

class ProfileIntReadTest : public TempFolderTest,
                           public ::testing::WithParamInterface<IntReadCase> {};

TEST_P(ProfileIntReadTest, ReadsLeadingDecimalDigits)
{
    const std::string path = pathOf("kelta.ini");
    // The [S] section always exists, so the nullopt case is the only one where the -77 default can
    // come back.
    writeBytes(path, "[S]\r\n" + (GetParam().value ? "k=" + *GetParam().value + "\r\n" : ""));
    EXPECT_EQ(readProfileInt(path, "S", "k", -77), GetParam().expected);
}

// Out-of-range digits clamp rather than wrap: "2147483648" gives Max, and "-99999999999999999999"
// gives Min.
constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

// A key that is present but unparsable gives 0, not the default. Leading blanks and surrounding
// quotes are accepted. A sign is accepted only as a single minus followed directly by a digit, so
// "+5", "--5" and "- 5" give 0. Parsing stops at the first non-digit: "7,5" gives 7, and "0x10"
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileIntReadTest,
    ::testing::Values(IntReadCase{std::nullopt, -77}, IntReadCase{"-5", -5},
                      IntReadCase{"12abc", 12}, IntReadCase{"abc", 0}, IntReadCase{"", 0},
                      IntReadCase{" 7", 7}, IntReadCase{"0042", 42}, IntReadCase{"\"3\"", 3},
                      IntReadCase{"-", 0}, IntReadCase{"--5", 0}, IntReadCase{"- 5", 0},
                      IntReadCase{"+5", 0}, IntReadCase{"0x10", 0}, IntReadCase{"7,5", 7},
                      IntReadCase{"2147483647", Max}, IntReadCase{"-2147483648", Min},
                      IntReadCase{"2147483648", Max}, IntReadCase{"-99999999999999999999", Min}));

// The default comes back only when the file, section or key is missing; section and key names
// ignore case, so mainwindow/X finds x=328.
TEST_F(TempFolderTest, MissingFileSectionOrKeyGivesIntDefault)
{
    const std::string path = pathOf("kelta.ini");
    EXPECT_EQ(readProfileInt(path, "MainWindow", "x", -1), -1);
    writeBytes(path, "[MainWindow]\r\nx=328\r\n");
    EXPECT_EQ(readProfileInt(path, "Calculation", "Round", -1), -1);
    EXPECT_EQ(readProfileInt(path, "MainWindow", "y", -1), -1);
    EXPECT_EQ(readProfileInt(path, "mainwindow", "X", -1), 328);
}

// Only a value that is exactly 1 after trimming is true; "2", "0" and "ja" are false even with a
// true default, and only a missing key yields the default.
TEST_F(TempFolderTest, TruthIsOnOnlyForExactlyOne)
{
    const std::string path = pathOf("kelta.ini");
    writeBytes(path, "[Common]\r\nOne=1\r\nTwo=2\r\nZero=0\r\nText=ja\r\nPadded= 1 \r\n");
    EXPECT_TRUE(readProfileBool(path, "Common", "One", false));
    EXPECT_TRUE(readProfileBool(path, "Common", "Padded", false));
    EXPECT_FALSE(readProfileBool(path, "Common", "Two", true));
    EXPECT_FALSE(readProfileBool(path, "Common", "Zero", true));
    EXPECT_FALSE(readProfileBool(path, "Common", "Text", true));
    EXPECT_TRUE(readProfileBool(path, "Common", "Missing", true));
    EXPECT_FALSE(readProfileBool(path, "Common", "Missing", false));
}

// Things at the path that are no readable file must give defaults, not hang or exhaust memory.
TEST_F(TempFolderTest, UnusableFileReadsAsMissing)
{
    // Each of these is something at the path that is not a readable file: a folder, a FIFO, which
    // has no writer and so would block a plain read, a file over the cap, and a path under a
    // missing folder.
    const std::string folderPath = pathOf("folder.ini");
    ASSERT_EQ(::mkdir(folderPath.c_str(), 0755), 0);
    EXPECT_EQ(readProfileString(folderPath, "S", "k", "d", 99), "d");

    const std::string fifoPath = pathOf("fifo.ini");
    ASSERT_EQ(::mkfifo(fifoPath.c_str(), 0644), 0);
    EXPECT_EQ(readProfileInt(fifoPath, "S", "k", 5), 5);

    const std::string hugePath = pathOf("huge.ini");
    writeBytes(hugePath, "[S]\r\nk=1\r\n");
    // resize_file pads with zero bytes to one past the cap; the valid "[S] k=1" stays at the
    // start, yet the default 5 comes back, so the size is checked before any parsing.
    std::filesystem::resize_file(hugePath, MaxProfileFileBytes + 1); // sparse, so cheap
    EXPECT_EQ(readProfileInt(hugePath, "S", "k", 5), 5);

    EXPECT_EQ(readProfileInt(pathOf("missing/kelta.ini"), "S", "k", 6), 6);
}

TEST_F(TempFolderTest, FileAtTheSizeCapIsStillRead)
{
    const std::string path = pathOf("kelta.ini");
    std::string content = "[S]\r\nk=1\r\n";
    // Newlines pad the file to exactly MaxProfileFileBytes; reading 1 shows the cap is inclusive,
    // while the UnusableFileReadsAsMissing test shows that one byte more is refused.
    content.resize(MaxProfileFileBytes, '\n');
    writeBytes(path, content);
    EXPECT_EQ(readProfileInt(path, "S", "k", 5), 1);
}

} // namespace
