// Operating-system services the command-line host needs and the standard
// library lacks: terminal detection, private folders, write access.
#pragma once
#include <string>
#include "platform/wintypes.h"

// Whether the descriptor (1 standard output, 2 standard error) is a terminal.
VTL_PLATFORM_CXX bool hostIsTerminal(int descriptor);
// Columns of the terminal on that descriptor, 80 when unknown.
VTL_PLATFORM_CXX int hostTerminalColumns(int descriptor);
// Creates a new folder only this user can enter, named prefix followed by
// random characters, inside parent; empty on failure.
VTL_PLATFORM_CXX std::string hostMakePrivateDir(const std::string& parent, const std::string& prefix);
// Whether the file can be opened for writing by this process.
VTL_PLATFORM_CXX bool hostCanWrite(const std::string& path);
