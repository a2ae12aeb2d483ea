// Texts that a plug-in leaves in a host buffer, turned into the program's UTF-8.
#pragma once

#include <string>
#include <string_view>

// The text in a host buffer of buffer.size() bytes: up to the first NUL, or up to the last
// byte when the library wrote none (the host never reads past its buffer). Valid UTF-8 is
// kept; anything else is read as Windows-1252, the code page plug-ins written for Windows
// use, so their umlauts show. A UTF-8 text that only lost the end of its last character to
// the buffer's end stays UTF-8 without that character.
std::string pluginText(std::string_view buffer);
