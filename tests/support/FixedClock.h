// A clock that always tells the same local time.
#pragma once

#include "platform/Clock.h"

class FixedClock final : public Clock {
public:
    FixedClock(int year, int month, int day, int hour, int minute, int second)
    {
        // std::tm counts years from 1900 and months from zero; the fields left unset stay zero and
        // nothing normalises them.
        m_time.tm_year = year - 1900;
        m_time.tm_mon = month - 1;
        m_time.tm_mday = day;
        m_time.tm_hour = hour;
        m_time.tm_min = minute;
        m_time.tm_sec = second;
    }
    std::tm localNow() const override { return m_time; }

private:
    std::tm m_time{};
};
