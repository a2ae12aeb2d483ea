// The Linux facts completed by what only the desktop knows: the screen's colour depth
// and the version of the running widget library.
#pragma once

#include "platform/SystemInfo.h"

class QtSystemInfo final : public SystemInfoSource {
public:
    SystemFacts facts() const override;

private:
    LinuxSystemInfo m_linux;
};
