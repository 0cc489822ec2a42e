#pragma once

#include "conversion/descriptor.h"

namespace brisolt {

// Lets file go on a thread of its own, so that the caller goes on while the system frees it
// (a replaced output's room, given back to the disk). Where no thread can be had, it is let
// go here.
void ReleaseInBackground(Descriptor file);

}  // namespace brisolt
