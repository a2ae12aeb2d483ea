// A second start asks the window hidden in the tray to come back, for desktops whose tray
// the keyboard cannot reach. The hidden program listens on a socket in the user's runtime
// folder; the connection itself is the request, no bytes are read.
#pragma once

#include <functional>
#include <string>

// The socket's path in the user's runtime folder; empty when there is none.
std::string showRequestSocketPath(const std::function<const char*(const char*)>& environment);

// The socket beside USER_PATH (the one above) where only a run of the program in
// PROGRAM_FOLDER listens. Empty when either is empty.
std::string programShowRequestPath(const std::string& userPath, const std::string& programFolder);

// Connects to a listening program and so asks it to show its window. False when none listens.
bool sendShowRequest(const std::string& path);

// A second start that brings back a window hidden in the tray: "/zeigen" (in any letter
// case) one of this user's, a start without any argument one of the same program folder.
// True when it did, and this start has nothing more to do. Costs a failed connect when no
// run is hidden.
bool showHiddenWindowInstead(int argc, const char* const* argv,
                             const std::function<const char*(const char*)>& environment,
                             const std::function<std::string()>& programFolder);

// Listens while it lives; a stale socket left by a program that died is replaced, one that a
// running program listens on is left alone.
class ShowRequestSocket {
public:
    explicit ShowRequestSocket(const std::string& path);
    ~ShowRequestSocket();
    ShowRequestSocket(const ShowRequestSocket&) = delete;
    ShowRequestSocket& operator=(const ShowRequestSocket&) = delete;

    int descriptor() const { return m_fd; } // -1 when not listening
    // Accepts and closes one waiting connection; true when there was one.
    bool takeRequest();

private:
    std::string m_path;
    int m_fd = -1;
};
