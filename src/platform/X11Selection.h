// The X clipboard read over a connection of our own, bounded in size and in time: an owner
// that offers megabytes costs a few bytes of questions, one that never answers one second.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class X11Selection final {
public:
    enum class Outcome {
        Text,     // text holds the selection's text
        NoText,   // no owner, or it offers no text
        TooLong,  // more than the bound: not fetched
        NoAnswer, // the owner did not answer in time, or no X server to ask
    };
    struct Reading {
        Outcome outcome = Outcome::NoAnswer;
        std::string text; // UTF-8
    };

    // Connects on first use to $DISPLAY.
    X11Selection();
    ~X11Selection();
    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

    enum class Which {
        Clipboard, // what Ctrl+C put there
        Primary,   // what was last selected, pasted by the middle button
    };
    // The selection's text when it holds at most maxBytes bytes.
    Reading readText(std::size_t maxBytes, std::chrono::milliseconds wait,
                     Which which = Which::Clipboard);
    // Whether the owner offers text at all (Text or NoText; NoAnswer when it does not say).
    Outcome offersText(std::chrono::milliseconds wait);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
