// Records the addresses handed to the desktop and answers with a chosen result.
#pragma once

#include "platform/UrlOpener.h"

#include <string>
#include <vector>

class RecordingUrlOpener final : public UrlOpener {
public:
    int open(const std::string& address) override
    {
        opened.push_back(address);
        return result;
    }

    std::vector<std::string> opened;
    int result = OpenedResult;
};
