// Code page tables from the system's iconv; Windows-1252 from our own table.
#include "info/RtfCodePage.h"

#include "config/TextEncoding.h"

#include <iconv.h>

// Does nothing when the number is already in use. Otherwise iconv is tried first, and 1252 or any
// page iconv cannot open is built from windows1252ToUtf8 one byte at a time. m_number then records
// 1252, not the number asked for, so the same unsupported number tries iconv again on the next
// call.
void RtfCodePage::use(int number)
{
    if (number == m_number) {
        return;
    }
    if (number != 1252 && fillFromIconv(number)) {
        m_number = number;
        return;
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        m_texts[static_cast<size_t>(byte)] = windows1252ToUtf8(std::string_view(&single, 1));
    }
    m_number = 1252;
}

bool RtfCodePage::fillFromIconv(int number)
{
    // 10000 asks iconv for MACINTOSH; any other number becomes "CP" plus its digits, so 850 opens
    // CP850.
    const std::string name = number == 10000 ? "MACINTOSH" : "CP" + std::to_string(number);
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::array<std::string, 256> texts;
    for (int byte = 0; byte < 256; ++byte) {
        char input = static_cast<char>(byte);
        char output[8] = {};
        char* in = &input;
        char* out = output;
        size_t inLeft = 1;
        size_t outLeft = sizeof output;
        // Resets the converter's shift state before every byte, so each byte converts on its own.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            texts[static_cast<size_t>(byte)] = "\xEF\xBF\xBD"; // U+FFFD
        } else {
            texts[static_cast<size_t>(byte)].assign(output, sizeof output - outLeft);
        }
    }
    iconv_close(converter);
    // The table is replaced only after all 256 bytes are converted.
    m_texts = std::move(texts);
    return true;
}
