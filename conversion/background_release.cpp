#include "conversion/background_release.h"

#include <thread>
#include <utility>

namespace brisolt {

void ReleaseInBackground(Descriptor file) {
  if (!file.valid()) return;
  try {
    // The thread lets the file go as it ends, with the function that holds it.
    std::thread([held = std::move(file)] {}).detach();
  } catch (...) {
    // No thread or no memory for one: the function that held the file is gone with the failed
    // start, and the file let go with it. The output is in place all the same.
  }
}

}  // namespace brisolt
