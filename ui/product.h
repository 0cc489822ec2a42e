#pragma once

// The names and addresses that Brisolt shows, in one place.
namespace brisolt::product {

inline constexpr char kApplicationTitle[] = "Brisolt";
inline constexpr char kMainCaption[] = "Velnox Brisolt ver. 1.05 beta";
inline constexpr char kAboutCaption[] = "About Brisolt";
inline constexpr char kDesktopFileName[] = "org.example.Brisolt";

inline constexpr char kHomePage[] = "https://example.org/";
inline constexpr char kEmailAddress[] = "brisolt@example.org";
inline constexpr char kMailSubject[] = "Brisolt-questions";
inline constexpr char kMakerNotice[] = "(c) 2026 Velnox, MIT licence";
inline constexpr char kMakerNames[] = "The Brisolt developers";

}  // namespace brisolt::product
