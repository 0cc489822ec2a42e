// The library's system layer over folders and files in memory, for the fuzz targets: each
// call does what its POSIX form does, down to the error, where the fuzzed runs can reach it;
// what this system lacks (links, devices, owners, locks, a disk to sync) it lacks as a file
// system without them would.
#include "memory_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "conversion/descriptor.h"
#include "conversion/file_system.h"
#include "conversion/large_memory.h"
#include "conversion/output_primitives.h"
#include "conversion/standard_streams.h"

namespace brisolt {
namespace {

// One file or folder: type decides whether bytes or entries is used. number comes from a counter
// that only rises, so Fill can give it as the file's identity. modified and changed are ticks of
// the system's clock, not wall time.
struct Node {
  FileType type = FileType::Regular;
  // Starts at 1 for the first node. Reset does not restart the counter, so numbers keep rising
  // across runs and no two nodes made in one process share one.
  std::uint64_t number = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  std::string bytes;                                                   // a file's
  // Link replaces an entry of the same name in place, so names stay unique and the order is that
  // of first linking, which is the order ListDirectory reports.
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> entries;  // a folder's, as made
  // Weak, so a folder and its children do not own each other. The root has none, which makes ".."
  // at the root stay at the root in Walk.
  std::weak_ptr<Node> parent;
};

// One opening of a file, shared by the descriptors copied from it, as their position is.
struct Opening {
  // Shared, so a file stays alive while open even after PutInPlace or Link has replaced it in its
  // folder.
  std::shared_ptr<Node> node;
  // ReadFrom checks reads and Writable checks writes; an opening with neither only holds its node,
  // as OpenOutputFolder's does.
  bool reads = false;
  bool writes = false;
  // Advanced by Read and by WriteAll without an offset; ReadAt and WriteAll with an offset leave
  // it alone.
  std::uint64_t position = 0;
};

// All state of the one system, reached only through TheSystem.
struct System {
  std::shared_ptr<Node> root;
  std::shared_ptr<Node> working;
  // Indexed by descriptor, from 3 up as on a system whose standard streams are open; a closed
  // one stays empty and is never given out again before Reset, so that a use after close finds
  // no file instead of another one.
  std::vector<std::shared_ptr<Opening>> open = std::vector<std::shared_ptr<Opening>>(3);
  // The count of non-empty slots in open: NewDescriptor raises it, CloseHandle lowers it, and
  // Reset aborts unless it is zero.
  std::size_t openCount = 0;
  std::uint64_t numbers = 0;
  // Ticked by NewNode, Touch and Link, so every change gets a later time than any change before
  // it.
  std::int64_t clock = 0;
};

std::shared_ptr<Node> NewNode(System& system, FileType type) {
  auto node = std::make_shared<Node>();
  node->type = type;
  node->number = ++system.numbers;
  // A new node's two times are the same tick.
  node->modified = node->changed = ++system.clock;
  return node;
}

System& TheSystem() {
  // Never destroyed: descriptors may outlive main.
  static System* const system = [] {
    auto* made = new System;
    // Root and working directory start as one node, so relative paths resolve from "/".
    made->root = made->working = NewNode(*made, FileType::Directory);
    return made;
  }();
  return *system;
}

// Aborts rather than returning an error, so the fuzzer stops at the faulty call.
[[noreturn]] void Misused(const char* what, NativeHandle handle) {
  std::fprintf(stderr, "memory_files: %s (descriptor %d)\n", what, handle);
  std::abort();
}

std::shared_ptr<Node> NewNode(FileType type) { return NewNode(TheSystem(), type); }

// Sets both times to one fresh tick.
void Touch(Node& node) { node.modified = node.changed = ++TheSystem().clock; }

// The descriptor is the slot's index. Slots are only appended and never erased, so descriptors
// rise from 3 until Reset.
NativeHandle NewDescriptor(std::shared_ptr<Opening> opening) {
  System& system = TheSystem();
  system.open.push_back(std::move(opening));
  ++system.openCount;
  return static_cast<NativeHandle>(system.open.size() - 1);
}

NativeHandle Open(std::shared_ptr<Node> node, bool reads, bool writes) {
  auto opening = std::make_shared<Opening>();
  opening->node = std::move(node);
  opening->reads = reads;
  opening->writes = writes;
  return NewDescriptor(std::move(opening));
}

// The opening behind handle; null for -1, which the system refuses with EBADF. A descriptor
// closed before is a fault of the caller's: on a real system it may be another file by now.
const std::shared_ptr<Opening>& SharedOpeningOf(NativeHandle handle) {
  // Static, so the reference returned for NoHandle stays valid.
  static const std::shared_ptr<Opening> none;
  // Callers turn the null opening into EBADF, as the system does for -1.
  if (handle == NoHandle()) return none;
  System& system = TheSystem();
  // Any other negative handle, one past the table, or an emptied slot aborts.
  if (handle < 0 || static_cast<std::size_t>(handle) >= system.open.size() ||
      !system.open[static_cast<std::size_t>(handle)]) {
    Misused("used after it was closed, or never opened", handle);
  }
  return system.open[static_cast<std::size_t>(handle)];
}

Opening* OpeningOf(NativeHandle handle) { return SharedOpeningOf(handle).get(); }

// Closing NoHandle does nothing. Closing twice aborts through SharedOpeningOf. The slot is
// emptied, not erased, so other descriptors keep their indices.
void CloseHandle(NativeHandle handle) {
  if (OpeningOf(handle) == nullptr) return;
  System& system = TheSystem();
  system.open[static_cast<std::size_t>(handle)].reset();
  --system.openCount;
}

// A linear scan; Link keeps names unique, so the first match is the only one.
Node* EntryIn(Node& folder, const std::string& name) {
  for (auto& [entryName, node] : folder.entries) {
    if (entryName == name) return node.get();
  }
  return nullptr;
}

std::shared_ptr<Node> SharedEntryIn(Node& folder, const std::string& name) {
  for (auto& [entryName, node] : folder.entries) {
    if (entryName == name) return node;
  }
  return nullptr;
}

// The node that path leads to from folder (the working directory where null), or null with
// the error that opening it would give.
std::shared_ptr<Node> Walk(std::shared_ptr<Node> from, const std::string& path, int& error) {
  // Walk. Example: "/x/" gives the names "", "x" and "". The trailing empty name demands that x be
  // a folder, so it gives ENOTDIR where x is a file.
  System& system = TheSystem();
  // An empty path names nothing, as open("") gives ENOENT.
  if (path.empty()) {
    error = ENOENT;
    return nullptr;
  }
  // Absolute paths start at the root, relative ones at from, else at the working directory.
  std::shared_ptr<Node> at = IsAbsolutePath(path) ? system.root : from ? from : system.working;
  // The bound uses <= rather than <, so a path ending in '/' still yields a last empty name,
  // checked below.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    // Empty names from doubled slashes, and ".", keep the place but still require a folder, so
    // "file/." is ENOTDIR.
    if (name.empty() || name == ".") {
      if (at->type != FileType::Directory) {
        error = ENOTDIR;
        return nullptr;
      }
      continue;
    }
    // A name after a regular file is ENOTDIR, as on POSIX.
    if (at->type != FileType::Directory) {
      error = ENOTDIR;
      return nullptr;
    }
    // Checked after the folder test, so "file/.." is ENOTDIR too. At the root no parent exists and
    // the walk stays put.
    if (name == "..") {
      if (auto parent = at->parent.lock()) at = std::move(parent);
      continue;
    }
    std::shared_ptr<Node> next = SharedEntryIn(*at, name);
    if (!next) {
      error = ENOENT;
      return nullptr;
    }
    at = std::move(next);
  }
  return at;
}

// A folder that is not valid gives null, which Walk takes as the working directory.
std::shared_ptr<Node> FolderNode(const Folder& folder) {
  if (!folder.valid()) return nullptr;
  return OpeningOf(folder.handle().get())->node;
}

std::shared_ptr<Node> HeldNode(const Descriptor& handle) {
  Opening* opening = OpeningOf(handle.get());
  return opening != nullptr ? opening->node : nullptr;
}

void Fill(const Node& node, FileInfo& info) {
  // All nodes share volume 1, so two identities match only for the same node.
  info.identity.volume = 1;
  info.identity.file = node.number;
  info.type = node.type;
  // Folders report size 0.
  info.size = node.type == FileType::Regular ? node.bytes.size() : 0;
  info.modified = node.modified;
  info.changed = node.changed;
}

OsError ErrorOf(int code) { return OsError::FromCode(code); }

// Up to size bytes of opening's file at offset at.
OsError ReadFrom(const Opening* opening, char* into, std::size_t size, std::uint64_t at,
                 std::size_t& got) {
  // A null opening, from NoHandle, or one not opened for reading gives EBADF, as read on a
  // write-only descriptor does.
  if (opening == nullptr || !opening->reads) return ErrorOf(EBADF);
  const Node& node = *opening->node;
  // As read(2) on a directory.
  if (node.type == FileType::Directory) return ErrorOf(EISDIR);
  // At or past the end nothing is read, which marks end of file. Example: a 10-byte file, at 8,
  // size 5 gives got 2.
  got = at >= node.bytes.size() ? 0 : std::min<std::size_t>(size, node.bytes.size() - at);
  if (got != 0) std::memcpy(into, node.bytes.data() + at, got);
  return {};
}

Opening* Writable(const Descriptor& file) {
  Opening* opening = OpeningOf(file.get());
  return opening != nullptr && opening->writes ? opening : nullptr;
}

// Adds node to folder under name, or puts it over the entry there.
void Link(Node& folder, const std::shared_ptr<Node>& self, const std::string& name,
          std::shared_ptr<Node> node) {
  // The parent is set so ".." leads back here. The node's change time is ticked, then the folder's
  // times, so the folder ends one tick later than the node.
  node->parent = self;
  node->changed = ++TheSystem().clock;
  Touch(folder);
  for (auto& [entryName, entry] : folder.entries) {
    if (entryName == name) {
      // The replaced node leaves the folder but lives on while any opening holds it.
      entry = std::move(node);
      return;
    }
  }
  folder.entries.emplace_back(name, std::move(node));
}

// Used only to set up files. A path whose folder part leads to no folder, or whose NameOfPath is
// empty, aborts instead of failing.
std::pair<std::shared_ptr<Node>, std::string> ParentOf(const std::string& path) {
  int error = 0;
  std::shared_ptr<Node> folder = Walk(nullptr, FolderOfPath(path), error);
  if (!folder || folder->type != FileType::Directory || NameOfPath(path).empty()) {
    std::fprintf(stderr, "memory_files: no folder for %s\n", path.c_str());
    std::abort();
  }
  return {folder, NameOfPath(path)};
}

}  // namespace

namespace memory_files {

void Reset() {
  System& system = TheSystem();
  if (system.openCount != 0) {
    std::fprintf(stderr, "memory_files: %zu descriptors left open\n", system.openCount);
    std::abort();
  }
  // Three empty slots again, so numbering restarts at 3. The old tree goes once no opening holds
  // it.
  system.open.assign(3, nullptr);
  system.root = system.working = NewNode(FileType::Directory);
}

void MakeFolder(const std::string& path) {
  auto [folder, name] = ParentOf(path);
  // An entry already at that name, file or folder, is replaced.
  Link(*folder, folder, name, NewNode(FileType::Directory));
}

void MakeFile(const std::string& path, std::string bytes) {
  auto [folder, name] = ParentOf(path);
  std::shared_ptr<Node> file = NewNode(FileType::Regular);
  file->bytes = std::move(bytes);
  Link(*folder, folder, name, std::move(file));
}

bool ReadFile(const std::string& path, std::string& bytes) {
  int error = 0;
  const std::shared_ptr<Node> node = Walk(nullptr, path, error);
  // Folders and missing paths both give false.
  if (!node || node->type != FileType::Regular) return false;
  bytes = node->bytes;
  return true;
}

std::size_t OpenDescriptors() { return TheSystem().openCount; }

}  // namespace memory_files

// --- descriptor.h ---

Descriptor::~Descriptor() { CloseHandle(handle_); }

// The self-move check stops the object from closing its own handle. The old handle is closed
// before the new one is taken.
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    CloseHandle(handle_);
    handle_ = other.Release();
  }
  return *this;
}

// Releasing first leaves the destructor nothing to close again. Closing cannot fail here.
OsError Descriptor::Close() {
  CloseHandle(Release());
  return {};
}

NativeHandle Descriptor::Release() {
  const NativeHandle handle = handle_;
  handle_ = NoHandle();
  return handle;
}

// A file in memory has no late error to report.
OsError CloseCopyOf(const Descriptor& file) {
  // Closes nothing; it only checks that the descriptor is open.
  return OpeningOf(file.get()) != nullptr ? OsError() : ErrorOf(EBADF);
}

// --- file_system.h ---

OsError OpenFolder(const std::string& path, Folder& folder) {
  // A read-only opening of the folder; the path is kept as given, not made absolute.
  int error = 0;
  std::shared_ptr<Node> node = Walk(nullptr, path, error);
  if (!node) return ErrorOf(error);
  if (node->type != FileType::Directory) return ErrorOf(ENOTDIR);
  folder.handle_ = Descriptor(Open(std::move(node), true, false));
  folder.path_ = path;
  return {};
}

bool ReachesItsFiles(const Folder&) { return true; }

// Folders open too, as open with O_RDONLY allows; reading one then gives EISDIR through ReadFrom.
OsError OpenForReading(const Folder& folder, const std::string& name, Descriptor& file) {
  int error = 0;
  std::shared_ptr<Node> node = Walk(FolderNode(folder), name, error);
  if (!node) return ErrorOf(error);
  file = Descriptor(Open(std::move(node), true, false));
  return {};
}

OsError OpenForReading(const std::string& path, Descriptor& file) {
  // An empty Folder makes the path resolve from the working directory.
  return OpenForReading(Folder(), path, file);
}

OsError LookAt(const Descriptor& file, FileInfo& info) {
  const Opening* opening = OpeningOf(file.get());
  if (opening == nullptr) return ErrorOf(EBADF);
  Fill(*opening->node, info);
  return {};
}

OsError LookAt(const Folder& folder, const std::string& name, FileInfo& info) {
  int error = 0;
  const std::shared_ptr<Node> node = Walk(FolderNode(folder), name, error);
  if (!node) return ErrorOf(error);
  Fill(*node, info);
  return {};
}

OsError LookAt(const std::string& path, FileInfo& info) { return LookAt(Folder(), path, info); }

bool OpenFilesHoldTheirNames() { return false; }

bool HasNoName(const Descriptor&) { return false; }

OsError Read(const Descriptor& file, char* into, std::size_t size, std::size_t& got) {
  Opening* opening = OpeningOf(file.get());
  // The position is read only when opening is non-null; a null opening fails with EBADF before it
  // is used.
  if (const OsError error = ReadFrom(opening, into, size, opening ? opening->position : 0, got)) {
    return error;
  }
  // Only a successful read moves the position, by the bytes got.
  opening->position += got;
  return {};
}

OsError ReadAt(const Descriptor& file, char* into, std::size_t size, std::uint64_t at,
               std::size_t& got) {
  // Leaves the position alone, as pread does.
  return ReadFrom(OpeningOf(file.get()), into, size, at, got);
}

OsError ListDirectory(const Folder& directory,
                      const std::function<void(std::string_view name)>& each) {
  // A folder that is not valid lists the working directory.
  const std::shared_ptr<Node> folder =
      directory.valid() ? FolderNode(directory) : TheSystem().working;
  if (folder->type != FileType::Directory) return ErrorOf(ENOTDIR);
  // "." and ".." come first, then entries in the order they were linked.
  each(".");
  each("..");
  for (const auto& entry : folder->entries) each(entry.first);
  return {};
}

OsError EnterFolder(const std::string& path) {
  int error = 0;
  std::shared_ptr<Node> node = Walk(nullptr, path, error);
  if (!node) return ErrorOf(error);
  if (node->type != FileType::Directory) return ErrorOf(ENOTDIR);
  // Later relative paths, and ListDirectory with no folder, resolve from here.
  TheSystem().working = std::move(node);
  return {};
}

// --- large_memory.h ---

void* AllocateLarge(std::size_t& size) {
  void* memory = std::malloc(size);
  // Failure is reported as std::bad_alloc; size is left as asked.
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreeLarge(void* memory) noexcept { std::free(memory); }

// --- standard_streams.h: a system in memory has no standard streams of its own ---

void OpenClosedStandardStreams() {}
bool ClosedAtStart(StandardStream) { return false; }
OsError ClosedStreamError() { return ErrorOf(EBADF); }
bool NamesStandardOutput(const std::string&) { return false; }
Descriptor StandardStreamFile(StandardStream) { return {}; }

// --- output_primitives.h ---

struct PassedOnState {};

void PassedOnDeleter::operator()(PassedOnState* state) const { delete state; }

const char kAccessListName[] = "access list";

// Nothing here waits, so stop is never asked.
OsError WriteAll(const Descriptor& file, std::string_view bytes, const std::uint64_t* at,
                 const std::function<bool()>&) {
  // Opened without writing, or NoHandle, gives EBADF.
  Opening* opening = Writable(file);
  if (opening == nullptr) return ErrorOf(EBADF);
  Node& node = *opening->node;
  if (node.type != FileType::Regular) return ErrorOf(EISDIR);
  // With an offset this writes like pwrite and keeps the position; without one it writes at the
  // position and moves it past the bytes.
  const std::uint64_t from = at != nullptr ? *at : opening->position;
  // A gap is filled with zero bytes. Example: a 4-byte file given 2 bytes at 10 grows to 12, bytes
  // 4 to 9 being '\0'.
  if (node.bytes.size() < from + bytes.size()) node.bytes.resize(from + bytes.size());
  if (!bytes.empty()) std::memcpy(&node.bytes[from], bytes.data(), bytes.size());
  if (at == nullptr) opening->position = from + bytes.size();
  // Both times are ticked even for an empty write.
  Touch(node);
  return {};
}

OsError Sync(const Descriptor& file) {
  // Nothing to flush; only the descriptor is checked.
  return OpeningOf(file.get()) != nullptr ? OsError() : ErrorOf(EBADF);
}

// No name here leads to a descriptor of the process.
int OwnDescriptorNamed(const Folder&, const std::string&) { return -1; }
OsError OpensAnewByName(int, bool&) { return ErrorOf(EBADF); }
OsError CopyToWriteThrough(int, Descriptor&) { return ErrorOf(EBADF); }

// No links here.
std::string WhereLinksLead(const Folder&, const std::string& path) { return path; }

OsError OpenOutputFolder(const Folder& base, OutputPlace& place) {
  // shownFolder and fullPath are the names shown for the output; the node is found by walking
  // place.folder from base's node.
  place.shownFolder = base.valid() ? JoinPath(base.path(), place.folder) : place.folder;
  int error = 0;
  std::shared_ptr<Node> folder = Walk(FolderNode(base), place.folder, error);
  if (!folder) return ErrorOf(error);
  if (folder->type != FileType::Directory) return ErrorOf(ENOTDIR);
  // Neither reads nor writes: the opening only keeps the folder's node, for FolderStillStands and
  // the steps below.
  place.handle = Descriptor(Open(std::move(folder), false, false));
  place.fullPath = JoinPath(place.shownFolder, place.name);
  return {};
}

// Nothing here removes a folder.
bool FolderStillStands(const OutputPlace& place) { return HeldNode(place.handle) != nullptr; }

// No owners here.
bool OnlyItsOwnerMayReplace(const OutputPlace&) { return false; }

// No devices here.
StepFailure OpenDevice(const Folder&, const std::string&, Descriptor&) { return ErrorOf(ENODEV); }

// Unnamed until it is put in place.
StepFailure MakeFileBeside(const OutputPlace& place, FileBeside& made) {
  // The new node is linked in no folder, so it has no name until PutInPlace; temporaryName stays
  // untouched.
  if (!HeldNode(place.handle)) return ErrorOf(EBADF);
  made.file = Descriptor(Open(NewNode(FileType::Regular), true, true));
  return {};
}

// Only the name is cleared; the node goes once its last descriptor is closed.
void RemoveFileBeside(const OutputPlace&, FileBeside& made) { made.temporaryName.clear(); }

Descriptor HandleForReadingBack(const FileBeside& made) {
  // A second descriptor on the same opening shares its position and flags, counts in openCount and
  // must be closed too. An empty made.file gives an empty Descriptor.
  const std::shared_ptr<Opening>& opening = SharedOpeningOf(made.file.get());
  return opening ? Descriptor(NewDescriptor(opening)) : Descriptor();
}

StepFailure LookAtReplaced(const OutputPlace& place, PassedOn& passedOn) {
  // Set before the checks, so passedOn holds a state even when this fails.
  passedOn.reset(new PassedOnState);
  const std::shared_ptr<Node> folder = HeldNode(place.handle);
  if (!folder) return ErrorOf(EBADF);
  // Nothing at the name gives ENOENT.
  if (EntryIn(*folder, place.name) == nullptr) return ErrorOf(ENOENT);
  return {};
}

// No modes, owners or access lists here.
OsError KeepModeAndAttributes(const Descriptor&, const PassedOnState&) { return {}; }
OsError KeepAccessList(const Descriptor&, const OutputPlace&, const PassedOnState&) { return {}; }

// No disk to send the blocks on to.
struct EarlyWriteBack::State {};
EarlyWriteBack::EarlyWriteBack(const Descriptor&) {}
EarlyWriteBack::~EarlyWriteBack() = default;
void EarlyWriteBack::Written(std::uint64_t, std::uint64_t) {}
OsError EarlyWriteBack::Stop() { return {}; }

StepFailure PutInPlace(const OutputPlace& place, FileBeside& made, bool) {
  const std::shared_ptr<Node> folder = HeldNode(place.handle);
  const Opening* opening = OpeningOf(made.file.get());
  if (!folder || opening == nullptr) return ErrorOf(EBADF);
  // A file may not replace a folder, which gives EISDIR as rename does.
  if (const Node* there = EntryIn(*folder, place.name);
      there != nullptr && there->type == FileType::Directory) {
    return ErrorOf(EISDIR);
  }
  // Replaces any file at the name in one step; made.file still holds the node, so writes through
  // it show at the name.
  Link(*folder, folder, place.name, opening->node);
  return {};
}

StepFailure OpenToFill(const OutputPlace& place, Descriptor& file) {
  const std::shared_ptr<Node> folder = HeldNode(place.handle);
  if (!folder) return ErrorOf(EBADF);
  std::shared_ptr<Node> target = SharedEntryIn(*folder, place.name);
  if (!target) return ErrorOf(ENOENT);
  if (target->type == FileType::Directory) return ErrorOf(EISDIR);
  // Write-only, at position 0, without cutting; CutTo sets the length.
  file = Descriptor(Open(std::move(target), false, true));
  return {};
}

// No locks here.
Turn TryToTakeTurn(const Descriptor&) { return Turn::Unguarded; }

OsError MakeWaitingFile(Descriptor& file, std::string& folder) {
  // Only a name is reported: the node is linked in no folder.
  folder = "/tmp";
  file = Descriptor(Open(NewNode(FileType::Regular), true, true));
  return {};
}

// Memory needs no room reserved ahead.
StepFailure ReserveRoom(const Descriptor& file, std::uint64_t) {
  // Nothing is reserved; only a writable opening is checked.
  return Writable(file) != nullptr ? StepFailure() : StepFailure(ErrorOf(EBADF));
}

OsError GrowTo(const Descriptor& file, std::uint64_t, std::uint64_t size) {
  // The first offset is ignored; growing fills with zero bytes.
  return CutTo(file, size);
}

OsError CutTo(const Descriptor& file, std::uint64_t size) {
  Opening* opening = Writable(file);
  if (opening == nullptr) return ErrorOf(EBADF);
  // Shrinks or grows; new bytes are '\0'.
  opening->node->bytes.resize(size);
  Touch(*opening->node);
  return {};
}

// The caller copies.
std::uint64_t CopyInKernel(const Descriptor&, const Descriptor&, std::uint64_t) { return 0; }

}  // namespace brisolt
