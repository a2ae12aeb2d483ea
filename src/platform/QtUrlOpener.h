// Opens addresses through QDesktopServices (xdg-open or the BROWSER variable on Linux).
#pragma once

#include "platform/UrlOpener.h"

class QtUrlOpener final : public UrlOpener {
public:
    int open(const std::string& address) override;
};
