// The texts of the unexpected-error box, its log entry and the shown exceptions.
#include "common/ErrorTexts.h"

#include <gtest/gtest.h>

namespace {

// With an empty name, the message follows "Objekt" with a blank and then the class in parentheses.
// The log entry keeps two blanks: one after the colon and one before the parenthesis around the
// empty name.
TEST(ErrorTexts, ApplicationSenderWithoutNameIsNamedByItsClassAlone)
{
    const SenderIdentity application{"", "TApplication"};
    const std::string message =
        unexpectedErrorMessage("Gleitkommadivision durch Null", application);
    EXPECT_TRUE(message.starts_with("Es ist ein nicht erwarteter Fehler aufgetreten. Nachfolgend "
                                    "sehen Sie die Meldung vom System:\n\nGleitkommadivision "
                                    "durch Null\n\nGemeldet wurde der Fehler von dem Objekt "
                                    "(TApplication).\n\nDa dies ein Fehler ist,"));
    EXPECT_TRUE(message.ends_with("das Programm neu zu starten."));
    EXPECT_EQ(unexpectedErrorLogEntry("Gleitkommadivision durch Null", application),
              "Unerwarteter Fehler: \"Gleitkommadivision durch Null\" (gemeldet von:  "
              "(TApplication))");
}

// The message puts the name right after "Objekt" with no blank between them, while the log entry
// has one blank after its colon.
TEST(ErrorTexts, NamedSenderFollowsTheWordDirectly)
{
    const SenderIdentity form{"Form1", "TForm1"};
    EXPECT_NE(unexpectedErrorMessage("x", form).find("von dem ObjektForm1 (TForm1).\n\n"),
              std::string::npos);
    EXPECT_EQ(unexpectedErrorLogEntry("x", form),
              "Unerwarteter Fehler: \"x\" (gemeldet von: Form1 (TForm1))");
}

// An empty message leaves the blank-line separators before and after it adjacent, giving four
// newlines in a row.
TEST(ErrorTexts, EmptyMessageStillGivesTheWholeText)
{
    const SenderIdentity form{"Form1", "TForm1"};
    EXPECT_NE(unexpectedErrorMessage("", form).find("System:\n\n\n\nGemeldet"), std::string::npos);
    EXPECT_EQ(unexpectedErrorLogEntry("", form),
              "Unerwarteter Fehler: \"\" (gemeldet von: Form1 (TForm1))");
}

// A period is added exactly when the last byte sorts after '.', as letters, digits and the final
// UTF-8 byte of "ü" do. Text ending in '.', '!', ')' or a blank, and empty text, stay unchanged.
TEST(ErrorTexts, ShownExceptionsEndLikeSentences)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Zugriff verweigert", "Zugriff verweigert."},
        {"Fehler 42", "Fehler 42."},
        {"Fertig.", "Fertig."},
        {"Achtung!", "Achtung!"},
        {"(siehe oben)", "(siehe oben)"},
        {"Ende ", "Ende "},
        {"Größe ü", "Größe ü."}, // a UTF-8 byte sorts after "." too
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(exceptionDisplayText(message), shown) << message;
    }
}

// The entry quotes the dialog name, then appends the reported exception text unchanged.
TEST(ErrorTexts, DialogFailureEntryNamesTheDialog)
{
    EXPECT_EQ(dialogFailureLogEntry("About", "kaputt"),
              "Dialog \"About\" konnte nicht angezeigt werden. Gemeldete Exception: kaputt");
}

} // namespace
