// The system clipboard's plain text behind an interface, so tests can make it fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the clipboard offers plain text at all (a picture alone does not).
    virtual bool hasText() const = 0;
    // The plain text, or no value when the clipboard holds none.
    virtual std::optional<std::string> text() const = 0;
    // The plain text when it holds at most `limit` characters; no value when there is none
    // or it is longer. A longer text is let go at once, never copied further.
    virtual std::optional<std::string> boundedText(std::size_t limit) const
    {
        std::optional<std::string> whole = text();
        if (whole && whole->size() > limit) {
            return std::nullopt;
        }
        return whole;
    }
    // The same for the X selection (what was last selected, pasted by the middle button);
    // no value where the platform has none.
    virtual std::optional<std::string> boundedSelectionText(std::size_t) const
    {
        return std::nullopt;
    }
    // Replaces the clipboard's content with the text.
    virtual void setText(const std::string& text) = 0;
};
