// The system clipboard's plain text behind an interface, so tests can make it fail.
#pragma once

#include <optional>
#include <string>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the clipboard offers plain text at all (a picture alone does not).
    virtual bool hasText() const = 0;
    // The plain text, or no value when the clipboard holds none.
    virtual std::optional<std::string> text() const = 0;
    // Replaces the clipboard's content with the text.
    virtual void setText(const std::string& text) = 0;
};
