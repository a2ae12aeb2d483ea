// Replacing a file as a whole, and locking its folder against other writers.
#pragma once

#include <string>
#include <string_view>

struct stat;

// Writes the content beside the target and renames it over the target, so the file is
// always either the old or the new one. With previous, the new file keeps that owner and
// mode; a new file gets 0666 less the umask, like any other file.
bool replaceFile(const std::string& target, std::string_view content, const struct stat* previous);

// Holds the file's folder locked against other processes and threads while it lives, so
// two programs never lose each other's writes. Nesting in one thread is allowed. A lock
// held elsewhere is waited for a bounded time, after which the holder goes on without it.
class FolderLock final {
public:
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::string m_folder;
};
