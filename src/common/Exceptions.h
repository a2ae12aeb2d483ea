// The program's exception hierarchy: every failure is one of these, caught at the
// edge of an event handler and never allowed to unwind through Qt.
#pragma once

#include <stdexcept>
#include <string>

// Base of our own failures; the message is UTF-8 and shown to the user as it is.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a number (or a colour, or a date) in the expected form.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A floating-point division by zero, e.g. the rate -100.
class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

// A silent abort: the guard drops it without a message or a log entry.
class EAbort : public Exception {
public:
    EAbort() : Exception("Vorgang abgebrochen") {}
};
