// realpath and stat: the owner and the write bits of what a link finally points at.
#include "platform/FileTrust.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file or folder at real (no links left in it) on its own.
std::string judgeResolved(const std::string& real)
{
    struct stat info {};
    if (::stat(real.c_str(), &info) != 0) {
        return {};
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        return real + " gehört weder Ihnen noch root (Besitzer: Benutzernummer " +
               std::to_string(info.st_uid) + "); abhelfen mit: chown " +
               std::to_string(::geteuid()) + " " + real + " und chmod go-w " + real;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return real + " ist für andere beschreibbar; abhelfen mit: chmod go-w " + real;
    }
    return {};
}

} // namespace

std::string untrustedReason(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (resolved == nullptr) {
        return {};
    }
    const std::string real = resolved.get();
    std::string reason = judgeResolved(real);
    struct stat info {};
    if (reason.empty() && ::stat(real.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        const std::size_t slash = real.find_last_of('/');
        reason = judgeResolved(slash == 0 ? std::string("/") : real.substr(0, slash));
    }
    return reason;
}
