#pragma once

#include <string>

namespace brisolt {

// Throws ConversionError for an output name that would name an alternate data stream on
// NTFS ("a:b" is the stream b of the file a, and a window joins it to its folder): the one
// colon an output name may hold follows its drive letter, as in "C:\" or "C:/", after a
// "\\?\" or "\\.\" prefix or none.
void RefuseStreamName(const std::string& outputName);

}  // namespace brisolt
