#pragma once

#include <string>

namespace brisolt {

// A name of its own for a file beside the output until it takes its place,
// ".brisolt-xxxxxxxx.tmp": short, so that an output name of any valid length still leaves
// room, and random, so that two runs in one folder do not meet.
std::string TemporaryName();

}  // namespace brisolt
