// Write permission by the permission bits and by the system's own access check.
#include "platform/WritePermission.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

} // namespace

std::string parentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/etc/hosts" gives "/etc", "/hosts" gives "/", "hosts" gives "."; a trailing slash, as in
    // "a/b/", gives "a/b".
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

bool mayWriteInFolder(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // Both checks must pass: the bit test keeps a 0555 folder unwritable even for root, for whom
    // access() alone would succeed.
    return (info.st_mode & AnyWriteBit) != 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool mayWriteFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return (info.st_mode & AnyWriteBit) != 0 && ::access(path.c_str(), W_OK) == 0;
    }
    // Only a file that is truly missing falls back to its folder; any other stat error refuses.
    return errno == ENOENT && mayWriteInFolder(parentFolder(path));
}
