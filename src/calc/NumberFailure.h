// The one failure of every text-to-number conversion, so that all of them read alike.
#pragma once

#include <string_view>

// Throws EConvertError("'<text>' ist kein gültiger Gleitkommawert").
[[noreturn]] void throwNotANumber(std::string_view text);
