// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

// Writes all of the text, retrying after signals; false on any write error.
bool writeAll(int fd, std::string_view text);
