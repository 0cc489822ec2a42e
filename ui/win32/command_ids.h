#pragma once

namespace brisolt {

// The commands of the window beyond its designed controls: the keys Ctrl+O and Ctrl+Q and the
// context menus of the file list and the results pane.
enum CommandId : int {
  kChooseFolder = 301,
  kOpenOutput,
  kShowOutput,
  kQuit,
  kCopyResults,
  kSelectAllResults,
};

}  // namespace brisolt
