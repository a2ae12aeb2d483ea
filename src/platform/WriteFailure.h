// Why a file could not be written, in words the user understands.
#pragma once

#include <string>

// The German reason for a failed write with this errno value ("Der Datenträger ist voll").
std::string writeFailureReason(int error);

// Is the path the user's read-only mark: present, and without any write permission bit?
bool markedReadOnly(const std::string& path);
