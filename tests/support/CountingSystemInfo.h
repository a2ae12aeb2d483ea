// Fixed facts whose uptime grows by one second at every reading, so a reload shows.
#pragma once

#include "platform/SystemInfo.h"

class CountingSystemInfo final : public SystemInfoSource {
public:
    // Each call first raises readings, so the first reading reports 1000 ms of uptime and the
    // second 2000; the other facts never change.
    SystemFacts facts() const override
    {
        ++readings;
        SystemFacts facts;
        facts.systemName = "Testix 1";
        facts.version = SystemFacts::Version{6, 1, 0, "6.1.0-test", 0xFFFF};
        facts.processors = 4;
        facts.processorType = 8664;
        facts.architecture = 9;
        facts.pageSize = 4096;
        facts.memoryTotal = 8ULL << 30;
        facts.memoryFree = 536334336;
        facts.colourDepth = 24;
        facts.standardBiasMinutes = -330;
        facts.uptimeMilliseconds = 1000ULL * static_cast<uint64_t>(readings);
        facts.widgetsMajor = 6;
        facts.widgetsMinor = 4;
        facts.userName = "anna";
        facts.computerName = "buero-pc";
        facts.systemLanguage = {"Deutsch (Deutschland)", "DEU", "Deutsch", "de_DE.UTF-8"};
        // The user language is a copy of the system language, so both always compare equal.
        facts.userLanguage = facts.systemLanguage;
        return facts;
    }

    // Mutable so that the const facts() can count; a test can read it to see how many times facts
    // were taken.
    mutable int readings = 0;
};
