#pragma once

// The numbers of brisolt.exe's resources, shared by the resource script and the code.
#define kApplicationIcon 1
#define kLogoBitmap 101
