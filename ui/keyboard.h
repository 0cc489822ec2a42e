#pragma once

namespace brisolt {

class TForm1;
class TForm2;

// Makes the windows usable from the keyboard alone: focus at start, Enter on buttons and
// links, the menu bar from Alt or F10, Ctrl+Q, and a visible focus on every control that
// takes it.
void EnableKeyboardUse(TForm1& form);
void EnableKeyboardUse(TForm2& form);

}  // namespace brisolt
