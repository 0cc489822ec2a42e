#pragma once

namespace brisolt {

class TForm1;
class TForm2;

// Gives every control of the windows the name and description a screen reader announces,
// and ties labels to what they label. The logo and the link labels are announced as links
// that can be pressed.
void NameControls(TForm1& form);
void NameControls(TForm2& form);

}  // namespace brisolt
