// The help file as the build makes it: every context, link, picture and page reachable;
// damaged files refused cleanly; the contents and path rules on their own.
#include "help/HelpFile.h"

#include "TestPaths.h"
#include "support/TemporaryFolder.h"
#include "unit/help/CraftedHelpFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Reads the whole file in binary mode, so carriage returns survive for the project-file pattern
// below. A path that cannot be opened gives an empty string rather than an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Flattens the contents tree depth first into one set. A page listed at several places counts
// once, and the order of listing does not matter.
void collectPages(const std::vector<HelpTopic>& topics, std::set<std::string>& pages)
{
    for (const HelpTopic& topic : topics) {
        pages.insert(topic.path);
        collectPages(topic.children, pages);
    }
}

// Keeps only entries ending in ".html", so pictures and the file's other entries are neither
// scanned for links nor required in the contents.
std::vector<std::string> pageNamesOf(const HelpFile& file)
{
    std::vector<std::string> pages;
    for (const std::string& path : file.Paths()) {
        if (path.ends_with(".html")) {
            pages.push_back(path);
        }
    }
    return pages;
}

} // namespace

// Each test opens the built help file afresh, and an exception from the constructor fails that
// test.
class BuiltHelpFile : public ::testing::Test {
protected:
    HelpFile file{FISKALO_HELP_FILE};
};

TEST_F(BuiltHelpFile, ContextsLeadToTheirPages)
{
    // Each context must map to its page, and that page must also be readable, so a mapping to a
    // page the file lacks fails here.
    const std::vector<std::pair<int, std::string>> contexts{
        {20, "/info.html"}, {40, "/hauptfenster.html"}, {60, "/einstellungen.html"}};
    for (const auto& [context, page] : contexts) {
        EXPECT_EQ(file.topicOfContext(context), page) << context;
        EXPECT_TRUE(file.Read(page).has_value()) << page;
    }
    // An unknown context gives no topic instead of falling back to the default topic.
    EXPECT_EQ(file.topicOfContext(99), std::nullopt);
    EXPECT_EQ(file.defaultTopic(), "/index.html");
}

TEST_F(BuiltHelpFile, EveryLinkAndPictureResolvesInsideTheFile)
{
    // Group 2 captures the double-quoted value of any href or src. The match ignores case and
    // allows spaces around the equals sign; single-quoted or unquoted values are not seen.
    const std::regex reference(R"re((href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    int references = 0;
    for (const std::string& page : pageNamesOf(file)) {
        const std::string text = file.Read(page).value();
        for (std::sregex_iterator match(text.begin(), text.end(), reference), end; match != end;
             ++match) {
            // Resolution is relative to the page and drops fragments and queries, so
            // "../x.html#teil" on "/sub/page.html" must be readable as "/x.html".
            const std::string target = resolveHelpPath(page, (*match)[2]);
            EXPECT_TRUE(file.Read(target).has_value()) << page << " -> " << (*match)[2];
            ++references;
        }
    }
    // Guards against the pattern matching nothing, which would let the loop pass without checking
    // a single link.
    EXPECT_GT(references, 20);
}

TEST_F(BuiltHelpFile, ContentsListEveryPage)
{
    std::set<std::string> listed;
    // Comparing against Paths() requires Contents() to give paths in the same leading-slash form,
    // whereas parseSitemap keeps them as written.
    collectPages(file.Contents(), listed);
    for (const std::string& page : pageNamesOf(file)) {
        EXPECT_TRUE(listed.contains(page)) << page;
    }
    // Asserted before front() so that an empty contents list stops the test instead of reading
    // past the end.
    ASSERT_FALSE(file.Contents().empty());
    EXPECT_EQ(file.Contents().front().name, "Überblick");
}

TEST_F(BuiltHelpFile, EveryPageOfTheSourcesIsInTheFile)
{
    // The sources folder macro must end in a separator, since the name is appended directly. An
    // unreadable project file gives no matches and fails the count below.
    const std::string project = fileBytes(std::string(FISKALO_HELP_SOURCES) + "kelta.hhp");
    // Matches whole lines made only of word characters and slashes that end in .html or .png, with
    // an optional carriage return because the file is read in binary. Names containing spaces,
    // hyphens or extra dots are not checked.
    const std::regex listed(R"(^([\w/]+\.(html|png))\r?$)", std::regex::multiline);
    int count = 0;
    for (std::sregex_iterator match(project.begin(), project.end(), listed), end; match != end;
         ++match) {
        // Project names are relative, so a leading slash turns a name such as "bilder/x.png" into
        // the "/bilder/x.png" form that Read expects.
        EXPECT_TRUE(file.Read("/" + (*match)[1].str()).has_value()) << (*match)[1];
        ++count;
    }
    // The lower bound ensures the pattern still finds the listed pages instead of silently
    // matching nothing.
    EXPECT_GE(count, 12);
}

TEST(DamagedHelpFile, IsRefusedWithAGermanMessageNamingIt)
{
    TemporaryFolder folder;
    const std::string whole = fileBytes(FISKALO_HELP_FILE);
    struct Case {
        std::string name;
        std::optional<std::string> bytes; // none: no file at all
        bool refused;                     // false: it opens, and what it lacks is missing
    };
    // The cut cases take the first 96 bytes, a third and a half of the built file. Every case
    // except the oversized blocks must throw EHelpFileError, either from construction or from a
    // later call.
    const std::vector<Case> cases{
        {"missing.chm", std::nullopt, true},
        {"empty.chm", std::string(), true},
        {"garbage.chm", std::string(4096, 'x'), true},
        {"header-only.chm", whole.substr(0, 96), true},
        {"truncated.chm", whole.substr(0, whole.size() / 3), true},
        {"half.chm", whole.substr(0, whole.size() / 2), true},
        // Found by fuzzing: chunk links in a circle made the library loop for ever.
        {"looping-directory.chm", fileBytes(FISKALO_HELP_TEST_DATA "looping-directory.chm"), true},
        // Found by review: no windows between resets (its listing lists nothing, too), and
        // blocks larger than the window.
        {"no-windows-per-reset.chm", fileBytes(FISKALO_HELP_TEST_DATA "no-windows-per-reset.chm"),
         true},
        {"oversized-blocks.chm", fileBytes(FISKALO_HELP_TEST_DATA "oversized-blocks.chm"), false},
    };
    for (const Case& damaged : cases) {
        // Without bytes nothing is written, so the constructor meets a path that does not exist.
        if (damaged.bytes) {
            folder.write(damaged.name, *damaged.bytes);
        }
        const std::string path = folder.path() + damaged.name;
        // When a file opens, every entry, context 40 and the contents are read and the results
        // discarded. The only demands are that these calls return and that the case was not meant
        // to be refused.
        try {
            HelpFile file(path);
            EXPECT_FALSE(damaged.refused) << damaged.name;
            for (const std::string& page : file.Paths()) {
                (void)file.Read(page);
            }
            (void)file.topicOfContext(40);
            (void)file.Contents();
        } catch (const EHelpFileError& failure) {
            // Any EHelpFileError counts as a refusal, including one thrown while reading an
            // already opened file; that then fails for the case meant to open.
            EXPECT_TRUE(damaged.refused) << damaged.name;
            // The message must quote the full path as given, for example Die Hilfedatei
            // "<folder>/empty.chm", so the user learns which file was refused.
            EXPECT_NE(std::string(failure.what()).find("Die Hilfedatei \"" + path + "\""),
                      std::string::npos)
                << failure.what();
        }
    }
}

TEST(BuiltHelpFileBytes, CarryTheStandardHeaderIdentifiers)
{
    // chmcmd writes the first identifier twice; the build puts the standard second one there.
    const std::string whole = fileBytes(FISKALO_HELP_FILE);
    // 0x38 is 0x28 plus 16, the end of the second identifier read below, so both substrings stay
    // inside the file.
    ASSERT_GE(whole.size(), 0x38u);
    // The two 16-byte identifiers at 0x18 and 0x28 must agree in every byte but the first, and the
    // first bytes must be 0x10 and 0x11 respectively.
    EXPECT_EQ(whole.substr(0x18, 16).substr(1), whole.substr(0x28, 16).substr(1));
    EXPECT_EQ(static_cast<unsigned char>(whole[0x18]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(whole[0x28]), 0x11);
}

TEST(CraftedHelpFile, IsShownOrRefusedAndNeverReadsOutsideItself)
{
    TemporaryFolder folder;
    for (const crafted::CraftedFile& craftedFile : crafted::craftedFiles()) {
        SCOPED_TRACE(craftedFile.name);
        folder.write(craftedFile.name, craftedFile.bytes);
        const std::string path = folder.path() + craftedFile.name;
        // Held in an optional so that construction can sit inside the try while the opened file is
        // used after it.
        std::optional<HelpFile> file;
        try {
            file.emplace(path);
        } catch (const EHelpFileError& failure) {
            EXPECT_EQ(craftedFile.outcome, crafted::Outcome::Refused) << failure.what();
            EXPECT_NE(std::string(failure.what()).find("Die Hilfedatei \"" + path + "\""),
                      std::string::npos);
            // A refused file needs no further checks, so the next crafted file is tried.
            continue;
        }
        // ASSERT stops the whole loop at the first file that opens although it was meant to be
        // refused.
        ASSERT_NE(craftedFile.outcome, crafted::Outcome::Refused);
        for (const std::string& page : file->Paths()) {
            const std::optional<std::string> bytes = file->Read(page);
            // Any content returned for an entry must be strictly shorter than the crafted file
            // itself.
            EXPECT_TRUE(!bytes || bytes->size() < craftedFile.bytes.size()) << page;
        }
        (void)file->Contents();
        const std::optional<std::string> topic = file->topicOfContext(40);
        const std::optional<std::string> text = file->Read("/index.html");
        // A shown file must map both context 40 and its default topic to "/index.html", and must
        // give exactly crafted::pageText() for that page.
        if (craftedFile.outcome == crafted::Outcome::Shown) {
            EXPECT_EQ(topic, "/index.html");
            EXPECT_EQ(text, crafted::pageText());
            EXPECT_EQ(file->defaultTopic(), "/index.html");
        } else {
            // A file meant to lack something must miss at least one of the context and the page,
            // while the reads above still return.
            EXPECT_TRUE(!topic || !text);
        }
    }
}

TEST(Sitemap, NestedListsBecomeTopicsWithChildren)
{
    // The list exercises entity decoding, mixed-case tags and attribute names, single-quoted and
    // unquoted values, a nested list, and an object of another type that must be skipped.
    const std::string text = R"(<HTML><BODY><UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="A &amp; B"><param name="Local" value="a.html"></OBJECT>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Kind"><param name="Local" value="sub/k.html"></OBJECT></UL>
<LI><object TYPE='text/sitemap'><PARAM NAME=Name VALUE=C><param name="Local" value="c.html"></object>
<LI><OBJECT type="text/site properties"><param name="Name" value="skip"></OBJECT>
</UL></BODY></HTML>)";
    const std::vector<HelpTopic> topics = parseSitemap(text);
    // There are two top-level topics: "Kind" sits under the first as its child, and the
    // site-properties object yields nothing.
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].name, "A & B");
    // Paths stay relative as written; no leading slash is added at this level.
    EXPECT_EQ(topics[0].path, "a.html");
    ASSERT_EQ(topics[0].children.size(), 1u);
    EXPECT_EQ(topics[0].children[0].path, "sub/k.html");
    EXPECT_EQ(topics[1].name, "C");
}

TEST(Sitemap, DeepNestingAndUnclosedTagsStayBounded)
{
    std::string text;
    // Each level opens a list inside the previous one, so 100000 topics nest one under another.
    // The input then ends in an unclosed list and object tag.
    for (int level = 0; level < 100000; ++level) {
        text += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>";
    }
    text += "<UL><OBJECT type=\"text/sitemap\"";
    const std::vector<HelpTopic> topics = parseSitemap(text);
    // Only the outermost topic is top level. The trailing unclosed tag must neither add a topic
    // nor stop the parse.
    EXPECT_EQ(topics.size(), 1u);
}

TEST(HelpPaths, LinksResolveAgainstTheirPage)
{
    // In these cases, relative names join the page's folder and "#" and "?" parts are dropped. An
    // absolute link ignores the folder, ".." above the root stops at the root, and "." segments
    // vanish.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"/index.html", "a.html", "/a.html"},
        {"/index.html", "bilder/x.png", "/bilder/x.png"},
        {"/sub/page.html", "../x.html#teil", "/x.html"},
        {"/sub/page.html", "/y.html?q", "/y.html"},
        {"/page.html", "../../../etc/passwd", "/etc/passwd"},
        {"/a/b.html", "./c/./d.html", "/a/c/d.html"},
    };
    for (const auto& [from, link, expected] : cases) {
        EXPECT_EQ(resolveHelpPath(from, link), expected) << from << " + " << link;
    }
}
