#pragma once

#include <functional>
#include <string>

#include "conversion/convert_observer.h"
#include "conversion/views.h"

namespace brisolt {

// Convert: checks the first record of every listed file against its name, reshapes the
// record lines of the files that pass into the results list and the output file, lists the
// files that fail and sets the status text. Throws ConversionError on an I/O failure, after
// which the views keep what the run had put in them and an earlier output file is untouched.
// views.writtenOutput tells where the output is and, once it is in place, what it holds.
// An observer, where given, is told of progress and may cancel the run.
// beforeOutputInPlace, where given, runs once the output is complete but not yet in place;
// when it throws, the output is discarded and an earlier one stays as it was.
void Convert(MainViews& views, const std::string& workingDirectory,
             ConvertObserver* observer = nullptr,
             const std::function<void()>& beforeOutputInPlace = {});

}  // namespace brisolt
