#pragma once

namespace brisolt {

// Gives the console back the code page it had before the program set it to UTF-8.
void RestoreConsoleForExit();

}  // namespace brisolt
