#pragma once

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QAction;
class QKeySequence;
class QMenuBar;
class QWidget;

namespace brisolt {

// Keyboard helpers that know no window; each window wires its own controls with them.

// Enter presses each of these push buttons, as Space does; Enter or Space opens each of
// these clickable labels. The filter belongs to owner.
void PressOnEnter(QWidget* owner, std::initializer_list<QWidget*> controls);

// A focus ring drawn the same way in every style (some draw none on a read-only text box or
// an empty list).
void DrawFocusRing(QWidget* widget);

// The menu bar from the keyboard, as on the design platform: a lone Alt or F10 (a shortcut of
// window) highlights first and gives the menu bar the focus; Enter or Space runs it, Escape,
// Alt or F10 go back to the control that had the focus.
void EnableMenuBarKeys(QWidget* window, QMenuBar* menuBar, QAction* first);

// key (Alt and a letter) anywhere in window focuses and presses button, as a mnemonic in its
// caption would, while the caption keeps its text; or runs action.
void PressOnKey(QWidget* window, const QKeySequence& key, QAbstractButton* button);
void PressOnKey(QWidget* window, const QKeySequence& key, QAction* action);

// Gives the focus to the first enabled, visible control of window's focus chain from first.
void FocusFirstEnabled(QWidget* window, QWidget* first);

}  // namespace brisolt
