#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/conversion_error.h"
#include "conversion/descriptor.h"
#include "conversion/file_system.h"
#include "conversion/os_error.h"

namespace brisolt {

// What an output that cannot be written yet asks and tells the run: stop says whether to give
// up (a pipe that takes nothing, another run filling the same file), waiting is told once why
// it waits.
struct OutputWaits {
  std::function<bool()> stop;
  std::function<void(const std::string& why)> waiting;
};

// One way of getting the bytes into the output, chosen by the output's policy
// (conversion/output_policy.cpp): a new file put in place when complete, an existing file
// filled in place from results kept elsewhere, a device or pipe written directly. Write is
// called from one thread at a time, in order.
class OutputWay {
 public:
  virtual ~OutputWay() = default;

  // Writes all of bytes after those written before. An output that would block is waited on
  // in short steps, asking stop between them: once it says so, a Cancelled error.
  virtual OsError Write(std::string_view bytes, const std::function<bool()>& stop) = 0;
  // What the user is told when Write fails with error.
  virtual ConversionError WriteFailure(const OsError& error) const = 0;
  // Every byte is written: what still could fail before the output is put in place.
  virtual void Finish() {}
  // A new handle for reading the output back as it is written, or an invalid one where it is
  // not a file of its own.
  virtual Descriptor OpenForReadingBack() const { return {}; }
  virtual void Commit() = 0;
};

// The way of writing to path, in folder unless it is absolute, that fits what is there
// (conversion/output_policy.cpp). name is how messages call the output, and must outlive the
// way. Throws when the output cannot be made at all.
std::unique_ptr<OutputWay> OpenOutputWay(const Folder& folder, const std::string& path,
                                         const std::string& name, const OutputWaits& waits);

}  // namespace brisolt
