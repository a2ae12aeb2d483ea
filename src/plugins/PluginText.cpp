// Decoding plug-in texts: UTF-8 when it is, Windows-1252 otherwise.
#include "plugins/PluginText.h"

#include "config/TextEncoding.h"
#include "text/Utf8.h"

namespace {

// Without the bytes of a character that the end of the buffer cut short, if there are any.
std::string_view withoutCutCharacter(std::string_view text)
{
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 3 && isUtf8Continuation(text[start - 1])) {
        --start;
    }
    if (start == 0) {
        return text;
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::size_t present = text.size() - (start - 1);
    return wanted > present ? text.substr(0, start - 1) : text;
}

} // namespace

std::string pluginText(std::string_view buffer)
{
    if (buffer.empty()) {
        return {};
    }
    const std::size_t end = buffer.find('\0');
    const bool terminated = end != std::string_view::npos && end < buffer.size() - 1;
    const std::string_view text = buffer.substr(0, terminated ? end : buffer.size() - 1);
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    if (!terminated) {
        const std::string_view whole = withoutCutCharacter(text);
        if (whole.size() < text.size() && isValidUtf8(whole)) {
            return std::string(whole);
        }
    }
    return windows1252ToUtf8(text);
}
