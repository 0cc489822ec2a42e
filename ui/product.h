#pragma once

// The names and addresses that Brisolt shows, in one place. The About texts are short enough
// for their designed boxes in fonts of Arial's widths.
namespace brisolt::product {

inline constexpr char kApplicationTitle[] = "Brisolt";
inline constexpr char kMainCaption[] = "Velnox Brisolt ver. 1.05 beta";
inline constexpr char kAboutCaption[] = "About Brisolt";
inline constexpr char kDesktopFileName[] = "org.example.Brisolt";

inline constexpr char kHomePage[] = "https://example.org";
inline constexpr char kEmailAddress[] = "info@example.org";
inline constexpr char kMailSubject[] = "Brisolt-questions";
inline constexpr char kMakerNotice[] = "(c) 2026 Velnox";
inline constexpr char kMakerNames[] = "Brisolt developers";
// What the empty file list shows: started from a menu, the window works in a folder without
// ".aqd" files.
inline constexpr char kEmptyListHint[] = "Drop a folder here, or press Ctrl+O";

}  // namespace brisolt::product
