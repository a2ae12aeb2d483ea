// The clipboard of the running Qt application.
#pragma once

#include "platform/Clipboard.h"
#include "platform/X11Selection.h"

#include <memory>

// On X11 the text is read by X11Selection, bounded in size and time; Qt's clipboard would
// fetch and convert the whole selection first and wait seconds for an owner that never
// answers. On Wayland and offscreen, and for our own text, Qt's clipboard is used.
class QtClipboard final : public Clipboard {
public:
    QtClipboard();
    ~QtClipboard() override;

    bool hasText() const override;
    std::optional<std::string> text() const override;
    std::optional<std::string> boundedText(std::size_t limit) const override;
    std::optional<std::string> boundedSelectionText(std::size_t limit) const override;
    void setText(const std::string& text) override;

    // The longest any reading of the X selection waits for its owner.
    static constexpr std::chrono::milliseconds SelectionWait{900};

private:
    // Null unless the platform is X11.
    std::unique_ptr<X11Selection> m_selection;
};
