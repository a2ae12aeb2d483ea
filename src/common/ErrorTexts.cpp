// Composition of the failure texts, letter for letter.
#include "common/ErrorTexts.h"

// The system's message, then the sender as name and class name in parentheses, then the advice to
// restart, in paragraphs split by blank lines.
std::string unexpectedErrorMessage(std::string_view exceptionMessage, const SenderIdentity& sender)
{
    std::string text = "Es ist ein nicht erwarteter Fehler aufgetreten. Nachfolgend sehen Sie die "
                       "Meldung vom System:\n\n";
    text += exceptionMessage;
    text += "\n\nGemeldet wurde der Fehler von dem Objekt";
    text += sender.name + " (" + sender.className + ").";
    text += "\n\nDa dies ein Fehler ist, der nur auf oberster Ebene abgefangen wurde, ist es "
            "wahrscheinlich, daß die betroffene Funktion nicht vollständig abgearbeitet wurde. "
            "Dies kann ein unübliches Verhalten oder in seltenen Fällen auch Datenverlust "
            "verursacht haben oder, sofern Sie diese Sitzung nicht beenden, noch verursachen. Es "
            "wird daher empfohlen, diese Sitzung zu beenden und das Programm neu zu starten.";
    return text;
}

// Stays one line only while the message has no line break; ErrorLog replaces any line break with a
// blank.
std::string unexpectedErrorLogEntry(std::string_view exceptionMessage, const SenderIdentity& sender)
{
    std::string entry = "Unerwarteter Fehler: \"";
    entry += exceptionMessage;
    entry += "\" (gemeldet von: " + sender.name + " (" + sender.className + "))";
    return entry;
}

std::string exceptionDisplayText(std::string_view exceptionMessage)
{
    std::string text(exceptionMessage);
    // The comparison is unsigned, so a closing UTF-8 byte such as that of "ü" also gets a dot.
    // "!", ")" and "." sort before "." and stay without one. An empty message stays empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

std::string dialogFailureLogEntry(std::string_view dialogName, std::string_view exceptionMessage)
{
    std::string entry = "Dialog \"";
    entry += dialogName;
    entry += "\" konnte nicht angezeigt werden. Gemeldete Exception: ";
    entry += exceptionMessage;
    return entry;
}
