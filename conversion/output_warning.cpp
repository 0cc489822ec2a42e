/*
 * Warns when an output would be picked up as an input by the next listing of directory. That
 * happens when its name ends in .aqd in any case and its folder is the listed one, compared by
 * volume and file identity rather than by path.
 */
#include "conversion/output_warning.h"

#include "conversion/file_system.h"
#include "conversion/text.h"

namespace brisolt {

std::optional<ConversionError> OutputJoinsListing(const std::string& directory,
                                                  const std::string& outputName) {
  constexpr std::string_view kExtension = ".AQD";
  // For "Out.aqd" the last four characters uppercase to ".AQD" and match. A name shorter than the
  // extension never matches.
  if (outputName.size() < kExtension.size() ||
      AsciiUppercase(std::string_view(outputName).substr(outputName.size() - kExtension.size())) !=
          kExtension) {
    return std::nullopt;
  }
  const std::string folder = FolderOfPath(JoinPath(directory, outputName));
  // The same folder under another path or link counts too.
  FileInfo outputFolder;
  FileInfo listed;
  if (LookAt(folder, outputFolder) || LookAt(directory, listed) ||
      outputFolder.identity != listed.identity) {
    return std::nullopt;
  }
  return ConversionError({"The output ", Named{outputName},
                          " ends in \".aqd\" and lies in the folder listed: the next listing will "
                          "take it as an input"});
}

}  // namespace brisolt
