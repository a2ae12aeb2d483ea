// The update-information file: envelope, parser and the check's rules.
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

namespace {

// The key "2_1_0_0" that parsedResults hands to the parser is this version's key, as the
// VersionKey check confirms.
const InstalledVersion Installed{"2", "1", "0", "0"};

// The results are taken by value so a test can seed earlier values; the parser only overwrites the
// fields the text gives.
UpdateResults parsedResults(std::string_view text, UpdateResults results = {})
{
    parseUpdateInfo(text, "2_1_0_0", results);
    return results;
}

std::tm dateOf(int year, int month, int day)
{
    // Only year, month and day are set, and tm_wday stays 0 for every date. The different weekdays
    // expected below therefore come from the date itself.
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    return time;
}

} // namespace

TEST(UpdateEnvelope, TextBetweenTheFirstMarkers)
{
    // The result is the text after the first opening marker up to the first closing marker after
    // it, and an empty envelope is "" rather than nullopt. The match is case-sensitive, and a
    // closing marker with no opening marker before it gives nullopt.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"<webupdatefile>\r\n[current]\r\n2\r\n</webupdatefile>", "\r\n[current]\r\n2\r\n"},
        {"<html>davor<webupdatefile>a</webupdatefile>danach</webupdatefile>", "a"},
        {"<webupdatefile>a<webupdatefile>b</webupdatefile>", "a<webupdatefile>b"},
        {"<webupdatefile></webupdatefile>", ""},
        {"", std::nullopt},
        {"[current]\n2\n", std::nullopt},
        {"<webupdatefile>ohne Ende", std::nullopt},
        {"</webupdatefile><webupdatefile>", std::nullopt},
        {"<WEBUPDATEFILE>x</WEBUPDATEFILE>", std::nullopt},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(extractUpdateEnvelope(body), expected) << body;
    }
}

TEST(UpdateParser, CurrentSectionByPositionAndTheVersionComparison)
{
    const auto published = [](std::string_view lines) {
        return parsedResults("[current]\n" + std::string(lines));
    };
    // The comparison is field by field on the text: a lower count, a blank beta or "01" against
    // "1" all count as different.
    EXPECT_FALSE(differsFromInstalled(Installed, published("2\n1\n0\n0\n")));
    EXPECT_TRUE(differsFromInstalled(Installed, published("2\n2\n0\n0\n")));
    EXPECT_TRUE(differsFromInstalled(Installed, published("2\n0\n0\n0\n"))); // lower counts too
    EXPECT_TRUE(differsFromInstalled(Installed, published("2\n1\n\n\n")));   // empty beta
    EXPECT_TRUE(differsFromInstalled(Installed, published("2\n01\n0\n0\n")));

    // Lines after [current] are taken by position: main, sub, beta, alpha, date, file, notes,
    // page. Each is trimmed, so "  2 " gives "2", and a ninth line is ignored.
    const UpdateResults all = published("  2 \n\t1\n\n4\n09.09.2011\nhttps://a/f.exe\n"
                                        "https://a/notes\nhttps://a/page\nignored\n");
    EXPECT_EQ(all.newMainVersion, "2");
    EXPECT_EQ(all.newSubVersion, "1");
    EXPECT_EQ(all.newBetaVersion, ""); // a blank line keeps its position
    EXPECT_EQ(all.newAlphaVersion, "4");
    EXPECT_EQ(all.newProgrammDate, "09.09.2011");
    EXPECT_EQ(all.downloadFile, "https://a/f.exe");
    EXPECT_EQ(all.releaseNotes, "https://a/notes");
    EXPECT_EQ(all.downloadPage, "https://a/page");
    EXPECT_EQ(VersionKey(Installed), "2_1_0_0");
}

TEST(UpdateParser, SectionsHeadersAndLineEnds)
{
    // Other capitals and another installed version's sections are skipped.
    const UpdateResults skipped =
        parsedResults("[Current]\n9\n[file_2_0_0_0]\nhttps://x\n[notes_2_0_0_0]\nfremd\n");
    EXPECT_EQ(skipped.newMainVersion, "");
    EXPECT_EQ(skipped.downloadFile, "");
    EXPECT_EQ(skipped.updateNotes, "");

    // [file_...] after [current] overrides its addresses; before it, it is overridden.
    const std::string current =
        "[current]\n2\n2\n0\n0\nd\nhttps://c/file\nhttps://c/notes\nhttps://c/page\n";
    const std::string file = "[file_2_1_0_0]\nhttps://f/file\nhttps://f/notes\nhttps://f/page\n";
    // Whichever of [current] and the matching [file_...] comes later sets the three addresses.
    EXPECT_EQ(parsedResults(current + file).downloadFile, "https://f/file");
    EXPECT_EQ(parsedResults(current + file).downloadPage, "https://f/page");
    EXPECT_EQ(parsedResults(file + current).downloadFile, "https://c/file");
    EXPECT_EQ(parsedResults(file + current).releaseNotes, "https://c/notes");

    // Headers with blanks around them, text before the first header, unknown sections.
    const UpdateResults loose = parsedResults("vorher\n \t[current] \n2\n[unbekannt]\n7\n");
    EXPECT_EQ(loose.newMainVersion, "2");
    EXPECT_EQ(loose.newSubVersion, "");

    // CR, LF and CR LF read alike; a final line end adds no line.
    for (const char* end : {"\r", "\n", "\r\n"}) {
        // Each notes line is stored with CR LF, a blank line inside the notes is kept, and the
        // final line end adds no empty line.
        const std::string text = std::string("[current]") + end + "2" + end + "3" + end +
                                 "[notes]" + end + "a" + end + end + "b" + end;
        const UpdateResults results = parsedResults(text);
        EXPECT_EQ(results.newSubVersion, "3");
        EXPECT_EQ(results.updateNotes, "a\r\n\r\nb\r\n");
    }
}

TEST(UpdateParser, NotesSections)
{
    // The later section with lines wins; one without lines changes nothing.
    EXPECT_EQ(parsedResults("[notes]\nallgemein\n[notes_2_1_0_0]\n  eingerückt \n").updateNotes,
              "  eingerückt \r\n");
    EXPECT_EQ(parsedResults("[notes_2_1_0_0]\nfür 2.1\n[notes]\nallgemein\n").updateNotes,
              "allgemein\r\n");
    EXPECT_EQ(parsedResults("[notes]\nerste\n[notes_2_1_0_0]\n").updateNotes, "erste\r\n");
    // A notes line beginning with "[" ends the section.
    EXPECT_EQ(parsedResults("[notes]\neins\n [Hinweis]\nzwei\n").updateNotes, "eins\r\n");
    // Fields the text does not give keep their earlier values.
    UpdateResults earlier;
    earlier.updateNotes = "alt\r\n";
    earlier.downloadPage = "https://alt";
    // Text with only [current] and a main version leaves the notes and the download page as they
    // were seeded.
    const UpdateResults kept = parsedResults("[current]\n2\n", earlier);
    EXPECT_EQ(kept.updateNotes, "alt\r\n");
    EXPECT_EQ(kept.downloadPage, "https://alt");
}

TEST(UpdateParser, WindowsCodePageAndUtf8)
{
    // Bytes that are not valid UTF-8 are read in the Windows code page and stored as UTF-8, as the
    // expected text shows; text that is already UTF-8 is kept as it is.
    const UpdateResults windows =
        parsedResults("[current]\n2\n2\n0\n0\n09.09.2011\n[notes]\nGr\xFC\xDF"
                      "e \x80 M\xE4rz\n");
    EXPECT_EQ(windows.updateNotes, "Grüße € März\r\n");
    EXPECT_EQ(parsedResults("[notes]\nGrüße\n").updateNotes, "Grüße\r\n");
}

TEST(UpdateRules, ValidityWeekdayAndTexts)
{
    // Notes alone do not count as valid data, but a download page from the matching [file_...]
    // section does. With no version given, the empty published version then differs from 2.1.0.0.
    EXPECT_FALSE(holdsValidData(parsedResults("[notes]\nnur Hinweise\n")));
    EXPECT_TRUE(holdsValidData(parsedResults("[file_2_1_0_0]\n\n\nhttps://seite\n")));
    EXPECT_TRUE(
        differsFromInstalled(Installed, parsedResults("[file_2_1_0_0]\n\n\nhttps://seite\n")));

    // Weekdays are numbered 1 for Sunday through 7 for Saturday.
    EXPECT_EQ(weekdayNumber(dateOf(2010, 8, 8)), 1);   // a Sunday
    EXPECT_EQ(weekdayNumber(dateOf(2010, 12, 24)), 6); // a Friday
    EXPECT_EQ(weekdayNumber(dateOf(2026, 12, 12)), 7); // a Saturday
    // Without a last download it is due. The same date, or the same weekday a week back, is not
    // due, while a last download on the day before is.
    EXPECT_TRUE(downloadDue(std::nullopt, dateOf(2010, 12, 24)));
    EXPECT_FALSE(downloadDue(dateOf(2010, 12, 24), dateOf(2010, 12, 24)));
    EXPECT_FALSE(downloadDue(dateOf(2010, 12, 17), dateOf(2010, 12, 24))); // the weekday only
    EXPECT_TRUE(downloadDue(dateOf(2010, 12, 23), dateOf(2010, 12, 24)));

    // A beta of "0" or empty is left out and an alpha of "0" is left out; the date follows "vom".
    EXPECT_EQ(versionDisplayText("2", "1", "0", "0", "08.08.2010"), "2.1 vom 08.08.2010");
    EXPECT_EQ(versionDisplayText("2", "2", "3", "0", "d"), "2.2 beta 3 vom d");
    EXPECT_EQ(versionDisplayText("2", "2", "", "5", "d"), "2.2 alpha 5 vom d");

    // A null or empty override falls back to the base address plus a fixed path, and any other
    // override is used as it is.
    EXPECT_EQ(updateInfoAddress("https://fiskalo.example.org/", nullptr),
              "https://fiskalo.example.org/update-info/fiskalo2.txt");
    EXPECT_EQ(updateInfoAddress("https://fiskalo.example.org/", ""),
              "https://fiskalo.example.org/update-info/fiskalo2.txt");
    EXPECT_EQ(updateInfoAddress("https://x/", "http://127.0.0.1:8080/u.txt"),
              "http://127.0.0.1:8080/u.txt");
}

TEST(UpdateRules, newVersionLines)
{
    UpdateResults results;
    results.newMainVersion = "2";
    results.newSubVersion = "2";
    results.newBetaVersion = "3";
    results.newAlphaVersion = "0";
    results.newProgrammDate = "01.02.2011";
    results.downloadPage = "https://seite";
    // Without release notes or a download file there are four lines, and the fourth links to the
    // download page.
    const auto lines = newVersionLines(Installed, "08.08.2010", results);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Es ist eine neue Version verfügbar!<br>");
    EXPECT_EQ(lines[1], "<br>Installierte Version: <b>2.1 vom 08.08.2010</b>");
    EXPECT_EQ(lines[2], "<br>Verfügbare Version: <b>2.2 beta 3 vom 01.02.2011</b><br>");
    EXPECT_NE(lines[3].find("»Download-Seite öffnen«"), std::string::npos);
    EXPECT_NE(lines[3].find("href=\"clipboard_download\""), std::string::npos);

    results.releaseNotes = "https://notes";
    results.downloadFile = "https://datei";
    // With notes and a file, a notes link line takes index 3 and the download-file link follows at
    // index 4, making five lines.
    const auto withFile = newVersionLines(Installed, "08.08.2010", results);
    ASSERT_EQ(withFile.size(), 5u);
    EXPECT_NE(withFile[3].find("href=\"browser_releasenotes\""), std::string::npos);
    EXPECT_NE(withFile[4].find("»Download starten«"), std::string::npos);
    EXPECT_NE(withFile[4].find("href=\"clipboard_downloadfile\""), std::string::npos);
}

// The server's version texts show as written: markup in any of them is escaped, so it can
// neither restyle the page nor make it load a picture.
TEST(UpdateRules, NewVersionLinesEscapeTheServersTexts)
{
    struct Case {
        const char* field;
        // The member pointer lets one loop put the raw text into a different field each time while
        // the other fields keep plain values.
        std::string UpdateResults::*member;
        const char* raw;
        const char* shown;
    };
    const Case cases[] = {
        {"main", &UpdateResults::newMainVersion, "<b>9</b>", "&lt;b&gt;9&lt;/b&gt;.2 vom 01"},
        {"sub", &UpdateResults::newSubVersion, "<img src=\"file:///dev/zero\">",
         "2.&lt;img src=&quot;file:///dev/zero&quot;&gt; vom"},
        {"beta", &UpdateResults::newBetaVersion, "a&b", "beta a&amp;b vom"},
        {"alpha", &UpdateResults::newAlphaVersion, "\"x\"", "alpha &quot;x&quot; vom"},
        {"date", &UpdateResults::newProgrammDate, "<font size=9>1</font>",
         "vom &lt;font size=9&gt;1&lt;/font&gt;</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        UpdateResults results;
        results.newMainVersion = "2";
        results.newSubVersion = "2";
        results.newProgrammDate = "01";
        // Each case checks that the escaped form appears and the raw form does not: '<', '>', '"'
        // and '&' each become entities.
        results.*c.member = c.raw;
        const auto lines = newVersionLines(Installed, "08.08.2010", results);
        EXPECT_NE(lines[2].find(c.shown), std::string::npos) << lines[2];
        EXPECT_EQ(lines[2].find(c.raw), std::string::npos) << lines[2];
    }
    // The installed version's date is escaped the same way.
    const auto lines = newVersionLines(Installed, "<i>heute</i>", UpdateResults{});
    EXPECT_EQ(lines[1], "<br>Installierte Version: <b>2.1 vom &lt;i&gt;heute&lt;/i&gt;</b>");
}
