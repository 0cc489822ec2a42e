/*
 * Shows the shell's file-open dialog set to pick existing file-system folders, opened at start
 * where the shell can parse that path, and returns the chosen folder's path. Any failure or cancel
 * gives an empty string; Held releases each COM object as it leaves scope, so early returns leak
 * none.
 */
#include "ui/win32/folder_chooser.h"

#include <shobjidl.h>

namespace brisolt {
namespace {

// Releases a COM object at the end of its scope.
template <class Interface>
struct Held {
  Interface* object = nullptr;
  ~Held() {
    if (object != nullptr) object->Release();
  }
};

}  // namespace

std::wstring ChooseFolder(HWND owner, const std::wstring& start) {
  Held<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.object)))) {
    return {};
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.object->GetOptions(&options);
  // Adds these flags to the dialog's current options rather than replacing them.
  dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.object->SetTitle(L"Choose Folder");
  Held<IShellItem> folder;
  if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder.object)))) {
    dialog.object->SetFolder(folder.object);
  }
  if (FAILED(dialog.object->Show(owner))) return {};  // cancelled, or it could not show
  Held<IShellItem> chosen;
  if (FAILED(dialog.object->GetResult(&chosen.object))) return {};
  PWSTR path = nullptr;
  if (FAILED(chosen.object->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
  std::wstring result = path;
  // GetDisplayName allocates the path with the COM task allocator, so it is copied before being
  // freed.
  CoTaskMemFree(path);
  return result;
}

}  // namespace brisolt
