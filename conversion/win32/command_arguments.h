#pragma once

#include <string>
#include <vector>

namespace brisolt {

// The arguments of a Windows command line after the program's name. Spaces and tabs part
// them outside double quotes; each double quote opens or closes a quoted stretch and is
// dropped; a backslash is always itself. No Windows file name holds a double quote, so none
// is taken as part of an argument: "C:\dir with space\" (as batch files write a folder, and
// Explorer a drive root, "C:\") is the folder C:\dir with space\, where the C library's
// rule, which reads \" as a quote, would run it into the arguments after it.
std::vector<std::wstring> CommandArguments(const wchar_t* commandLine);

}  // namespace brisolt
