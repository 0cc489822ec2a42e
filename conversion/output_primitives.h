#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/descriptor.h"
#include "conversion/file_system.h"
#include "conversion/os_error.h"

namespace brisolt {

// The steps that the output's policy (conversion/output_policy.cpp) takes with the system,
// one job each, implemented in conversion/posix/ and conversion/win32/. None of them chooses
// how the output is written or in what order: the policy alone does.

// Why a step failed where the system's error alone does not tell the policy what to say.
enum class Refusal {
  None,
  HeldOpen,     // another program holds the file open and does not let it be replaced
  ReadOnly,     // the system renames nothing over a read-only file
  NoReader,     // a pipe that no process reads
  NoTerminal,   // the terminal of a process that has none
  Unsupported,  // the file system cannot do it
};

// How a step failed: by the system's error, or by a refusal.
struct StepFailure {
  StepFailure() = default;
  StepFailure(const OsError& systemError) : error(systemError) {}  // NOLINT: as the system fails
  StepFailure(Refusal why) : refusal(why) {}                       // NOLINT
  explicit operator bool() const { return error || refusal != Refusal::None; }

  OsError error;
  Refusal refusal = Refusal::None;
};

// Writes all of bytes to file: at offset *at where given, else where the file stands. A file
// that would block (a pipe) is waited on in short steps, asking stop between them: once it
// says so, an error of the kind Cancelled.
OsError WriteAll(const Descriptor& file, std::string_view bytes, const std::uint64_t* at,
                 const std::function<bool()>& stop = {});

// Makes sure every byte written to file is on the disk.
OsError Sync(const Descriptor& file);

// --- Names of the process's own descriptors ---

// The descriptor of this process that path, taken from base, leads to (/dev/stdout,
// /dev/fd/3, a link to one); -1 where it leads to none, as every name does on Windows.
int OwnDescriptorNamed(const Folder& base, const std::string& path);

// Whether the own descriptor is a pipe, a terminal or a device, which its name opens anew
// as any other; a file or a socket is not.
OsError OpensAnewByName(int own, bool& anew);

// A copy of the own descriptor to write through; fails as a write to it would where it is
// open for reading only.
OsError CopyToWriteThrough(int own, Descriptor& copy);

// --- Where the output lies ---

// Where the output's file lies: its folder and its name there.
struct OutputPlace {
  std::string folder;       // taken from the run's folder unless absolute; set by the policy
  std::string name;         // the file's name in it; set by the policy
  std::string shownFolder;  // the folder's full path, as messages name it
  std::string fullPath;     // the file by a path of its own, for calls that take a path
  Descriptor handle;        // the folder held, where the system reaches files through it
};

// The name that the links of path lead to, taken from base, so that the file they name is
// replaced while they stay links; path itself where the system has no such links to follow.
std::string WhereLinksLead(const Folder& base, const std::string& path);

// Opens place.folder, taken from base, and sets what place says beside it; shownFolder also
// where the folder cannot be opened.
OsError OpenOutputFolder(const Folder& base, OutputPlace& place);

// Whether the folder held still stands: where it does, a folder that makes no file is one
// whose file system makes none (/proc).
bool FolderStillStands(const OutputPlace& place);

// Whether the folder lets only the file's owner replace it (the sticky bit of /tmp and
// shared folders, for a user other than the file's owner, the folder's owner or root).
bool OnlyItsOwnerMayReplace(const OutputPlace& place);

// --- A device or pipe ---

// Opens the device or pipe at path, taken from base, for writing without waiting: a pipe
// that no one reads must not stop the run. Refused as NoReader or NoTerminal where it says so.
StepFailure OpenDevice(const Folder& base, const std::string& path, Descriptor& device);

// --- A new file put in place ---

// A new file in the output's folder that leaves nothing behind until it is put in place:
// unnamed, or marked for deletion, or under a short name of its own that is removed with it.
struct FileBeside {
  Descriptor file;
  std::string temporaryName;  // where it has a name of its own until it is put in place
  Descriptor reader;  // for HandleForReadingBack, where a file marked for deletion opens no more
};

StepFailure MakeFileBeside(const OutputPlace& place, FileBeside& made);

// Removes what a file beside that was never put in place leaves.
void RemoveFileBeside(const OutputPlace& place, FileBeside& made);

// A second handle on the file beside, for reading the results back as they are written, that
// lets others read, write, rename and delete it; an invalid one where the system has none.
Descriptor HandleForReadingBack(const FileBeside& made);

// What a file that the output replaces passes on to its successor, as this system keeps it.
struct PassedOnState;
struct PassedOnDeleter {
  void operator()(PassedOnState* state) const;
};
using PassedOn = std::unique_ptr<PassedOnState, PassedOnDeleter>;

// Reads what the replaced file passes on. Refused as HeldOpen or ReadOnly where the system
// will not let it be replaced.
StepFailure LookAtReplaced(const OutputPlace& place, PassedOn& passedOn);

// Gives file the replaced file's owner, group and mode (as far as the process may), or its
// attributes.
OsError KeepModeAndAttributes(const Descriptor& file, const PassedOnState& passedOn);

// Gives file the replaced file's access list: on POSIX systems with its extended attributes,
// on Windows its security descriptor's. Named in messages as kAccessListName.
OsError KeepAccessList(const Descriptor& file, const OutputPlace& place,
                       const PassedOnState& passedOn);
extern const char kAccessListName[];

// Sends the blocks of a file on to the disk as they are written, one sync at a time on a
// thread of its own, where the system has the calls for it (Linux): the sync before the file
// replaces another then finds little left. Nothing elsewhere.
class EarlyWriteBack {
 public:
  explicit EarlyWriteBack(const Descriptor& file);
  ~EarlyWriteBack();  // does not wait for the sync in hand
  EarlyWriteBack(const EarlyWriteBack&) = delete;
  EarlyWriteBack& operator=(const EarlyWriteBack&) = delete;

  // Told after every write, of where it was and how long.
  void Written(std::uint64_t at, std::uint64_t size);
  // Waits for the sync in hand and stops; returns the first error of one.
  OsError Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Gives the complete file beside the output's name, over the file there (replaces: whether
// one is). Refused as HeldOpen where another program keeps the name.
StepFailure PutInPlace(const OutputPlace& place, FileBeside& made, bool replaces);

// --- An existing file filled in place ---

// Opens the existing file for filling. Refused as HeldOpen where another program does not
// let it be written.
StepFailure OpenToFill(const OutputPlace& place, Descriptor& file);

enum class Turn { Taken, Busy, Unguarded };

// Locks the whole file for this run, without waiting: Busy while another holds it,
// Unguarded where the file system has no locks.
Turn TryToTakeTurn(const Descriptor& file);

// A file of the user's temporary folder for results to wait in, removed when closed; folder
// is set to that folder, also where the file cannot be made.
OsError MakeWaitingFile(Descriptor& file, std::string& folder);

// Reserves room for size bytes in file without changing its size; Unsupported where the file
// system cannot.
StepFailure ReserveRoom(const Descriptor& file, std::uint64_t size);

// Makes file size bytes long, with room on the disk for what lies past from, its end so far.
OsError GrowTo(const Descriptor& file, std::uint64_t from, std::uint64_t size);

// Cuts file to size bytes, or makes it that long.
OsError CutTo(const Descriptor& file, std::uint64_t size);

// Copies the first size bytes of from over the start of to inside the system, without passing
// them through here, where the system can; returns how far it came (0 where it cannot).
std::uint64_t CopyInKernel(const Descriptor& from, const Descriptor& to, std::uint64_t size);

}  // namespace brisolt
