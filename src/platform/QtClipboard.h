// The clipboard of the running Qt application.
#pragma once

#include "platform/Clipboard.h"

class QtClipboard final : public Clipboard {
public:
    bool hasText() const override;
    std::optional<std::string> text() const override;
    std::optional<std::string> boundedText(std::size_t limit) const override;
    void setText(const std::string& text) override;
};
