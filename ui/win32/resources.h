#pragma once

// The numbers of brisolt.exe's resources, shared by the resource script and the code.
#define kApplicationIcon 1
#define kLogoBitmap 101  // for 96 DPI
#define kAboutDialog 102
#define kLogoBitmap150 103  // for 144 DPI
#define kLogoBitmap200 104  // for 192 DPI

// The About dialog's controls.
#define kAboutImage1 1101
#define kAboutLabel1 1102
#define kAboutLabel2 1103
#define kAboutLabel8 1104
#define kAboutLabel3 1105
#define kAboutLabel4 1106
