// A second start asks the window hidden in the tray to come back, for desktops whose tray
// the keyboard cannot reach. The hidden program listens on a socket in the user's runtime
// folder; the connection itself is the request, no bytes are read.
#pragma once

#include <functional>
#include <string>

// The socket's path in the user's runtime folder; empty when there is none.
std::string showRequestSocketPath(const std::function<const char*(const char*)>& environment);

// Connects to a listening program and so asks it to show its window. False when none listens.
bool sendShowRequest(const std::string& path);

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
