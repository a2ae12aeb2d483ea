// The texts that report failures to the user and to the error log.
#pragma once

#include <string>
#include <string_view>

// The message of a failure that carries no text of its own.
inline constexpr char UnknownFailureText[] = "Unbekannter Fehler";

// Who reported a failure: a component's name (empty for the application) and class name.
struct SenderIdentity {
    std::string name;
    std::string className;
};

std::string unexpectedErrorMessage(std::string_view exceptionMessage, const SenderIdentity& sender);
std::string unexpectedErrorLogEntry(std::string_view exceptionMessage,
                                    const SenderIdentity& sender);

// An exception's message as shown in a box: a "." is added after a last character
// that sorts after "." (letters, digits), so sentences end properly.
std::string exceptionDisplayText(std::string_view exceptionMessage);

std::string dialogFailureLogEntry(std::string_view dialogName, std::string_view exceptionMessage);
