// The single-byte code page of an RTF document, as the UTF-8 text of each byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class RtfCodePage final {
public:
    RtfCodePage() { use(1252); }

    // Switches to the code page by its Windows number; one the system cannot convert
    // falls back to Windows-1252.
    void use(int number);
    const std::string& text(uint8_t byte) const { return m_texts[byte]; }

private:
    bool fillFromIconv(int number);

    int m_number = 0;
    std::array<std::string, 256> m_texts;
};
