// The wall clock behind an interface, so that tests can fix the time.
#pragma once

#include <ctime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm localNow() const = 0;
};

class SystemClock final : public Clock {
public:
    std::tm localNow() const override;
};
