#pragma once

#include <cstdio>

namespace brisolt {

// Whether stream shows on a terminal.
bool IsTerminal(std::FILE* stream);

// The width of the terminal that stream shows on, in columns; 0 where it is not a terminal
// or does not say.
int TerminalColumns(std::FILE* stream);

// From now on a change of the terminal's size is noted, for TerminalResized.
void WatchTerminalSize();

// Whether the terminal's size has changed since the last call.
bool TerminalResized();

}  // namespace brisolt
