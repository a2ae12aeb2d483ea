// Whether a plug-in folder or file may be loaded, as OpenSSH judges ~/.ssh: after resolving
// links it belongs to this user or to root, and no one else may write it.
#pragma once

#include <string>

// Empty when path may be trusted (or does not exist, so nothing would load from it);
// otherwise why not, in German, with the command that fixes it. A file is judged with the
// folder it really lies in.
std::string untrustedReason(const std::string& path);
