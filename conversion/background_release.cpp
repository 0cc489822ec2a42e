#include "conversion/background_release.h"

#include <system_error>
#include <thread>
#include <utility>

namespace brisolt {

void ReleaseInBackground(Descriptor file) {
  if (!file.valid()) return;
  try {
    // The thread lets the file go as it ends, with the function that holds it.
    std::thread([held = std::move(file)] {}).detach();
  } catch (const std::system_error&) {
    // The function that held it is gone with the failed start, and the file with it.
  }
}

}  // namespace brisolt
