// The checker's lines between its child and parent, including the one a crash writes.
#include "plugins/CheckChannel.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckChannel, MessagesSurviveTheTripAsOneLine)
{
    // The detail holds a newline and a tab; encoding must turn both into spaces, so the encoded
    // text has no line break and decodes to "zwei Zeilen und Tab".
    const CheckMessage sent{CheckEvent::Exception, "_DoCreate", "zwei\nZeilen\tund Tab"};
    const std::string line = encodeCheckMessage(sent);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto received = decodeCheckMessage(line);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->event, CheckEvent::Exception);
    EXPECT_EQ(received->text, "_DoCreate");
    EXPECT_EQ(received->detail, "zwei Zeilen und Tab");
}

TEST(CheckChannel, ReadsTheCrashLineAndRejectsStrangers)
{
    // A crash line is a single event letter followed by two space-separated fields, which become
    // text and detail unchanged.
    const auto crash = decodeCheckMessage("S 11 0");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->event, CheckEvent::Signal);
    EXPECT_EQ(crash->text, "11");
    EXPECT_EQ(crash->detail, "0");
    // Plain text, an unknown event letter and an empty line all decode to nothing, so stray output
    // from a plug-in is never taken for a message.
    EXPECT_FALSE(decodeCheckMessage("printed by a plug-in"));
    EXPECT_FALSE(decodeCheckMessage("Q x"));
    EXPECT_FALSE(decodeCheckMessage(""));
}

} // namespace
