/*
 * Loops write() until every byte has gone out, moving past whatever a partial write already took.
 */
#include "platform/WholeWrite.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes would loop forever, so it fails like an error.
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
