// Why a file could not be written, in words the user understands.
#pragma once

#include <string>

// The German reason for a failed write with this errno value ("Der Datenträger ist voll").
std::string writeFailureReason(int error);

// Is the path the user's read-only mark: present, and without any write permission bit?
bool markedReadOnly(const std::string& path);

// The German reason why an entry of this st_mode is not written as a file ("An Stelle der
// Datei steht eine benannte Pipe.").
std::string notARegularFileReason(unsigned int mode);
