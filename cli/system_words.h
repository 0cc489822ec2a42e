#pragma once

#include <string>
#include <vector>

namespace brisolt {

// What differs from one system to the next in the command's words: how the arguments are
// read, which output names the system would take for something else, and the part of the
// help that tells how the command ends there.

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Throws ConversionError for an output name that this system would not take as a file.
void CheckOutputName(const std::string& name);

// The help's last paragraph: exit statuses, interrupts, the terminal or console.
extern const char kEndingHelp[];

}  // namespace brisolt
