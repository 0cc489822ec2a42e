// How the output is written: which way fits what the output's name leads to, and the order of
// each way's steps, over the system's steps of conversion/output_primitives.h.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "conversion/convert_observer.h"
#include "conversion/io_error.h"
#include "conversion/output_primitives.h"
#include "conversion/output_way.h"
#include "conversion/standard_streams.h"

namespace brisolt {
namespace {

// The block that the results are copied in where the system does not copy them itself.
constexpr std::size_t kCopyBlockSize = 1024 * 1024;
// How long a run that waits for its turn waits before it asks again.
constexpr auto kTurnPause = std::chrono::milliseconds(50);

[[noreturn]] void ThrowFailure(std::string_view action, const std::string& name,
                               const StepFailure& failure) {
  switch (failure.refusal) {
    case Refusal::HeldOpen:
      throw ConversionError(
          {"Cannot replace ", Named{name}, ": it is open in another program; close it there"});
    case Refusal::ReadOnly:
      throw ConversionError({"Cannot replace ", Named{name}, ": it is read-only"});
    case Refusal::NoReader:
      throw ConversionError({"Cannot create ", Named{name}, ": no process is reading it"});
    case Refusal::NoTerminal:
      throw ConversionError(
          {"Cannot create ", Named{name}, ": the program has no controlling terminal"});
    case Refusal::Unsupported:
    case Refusal::None:
      break;
  }
  ThrowIoError(action, name, failure.error);
}

// A folder that the output needs and cannot reach: missing, a file, or as the system says.
// folder is taken from base; shown is how the message names it.
[[noreturn]] void ThrowMissingFolder(const std::string& name, const char* what, const Folder& base,
                                     const std::string& folder, const std::string& shown,
                                     const OsError& error) {
  std::string cause = ": " + error.Text();
  if (error.kind() == OsErrorKind::NotFound || error.kind() == OsErrorKind::NotADirectory) {
    FileInfo info;
    const bool isAFile = !LookAt(base, folder, info) && info.type != FileType::Directory;
    cause = isAFile ? " is not a folder" : " does not exist";
  }
  throw ConversionError(
      {"Cannot create ", Named{name}, ": the " + std::string(what) + " ", Named{shown}, cause});
}

// What the ways share: the file that the bytes go to, and how many have gone. A file of the
// run's own is written at its offsets, so that a handle reading it back, which may share the
// position, cannot move where the next bytes go; a device or descriptor where it stands.
class Way : public OutputWay {
 public:
  OsError Write(std::string_view bytes, const std::function<bool()>& stop) override {
    const std::uint64_t at = written_;
    if (const OsError error = WriteAll(file(), bytes, atOffsets_ ? &at : nullptr, stop)) {
      return error;
    }
    written_ += bytes.size();
    if (!bytes.empty()) Written(at, bytes.size());
    return {};
  }

  ConversionError WriteFailure(const OsError& error) const override {
    return IoError("write", name_, error);
  }

 protected:
  Way(const std::string& name, bool atOffsets) : name_(name), atOffsets_(atOffsets) {}
  virtual const Descriptor& file() const = 0;
  virtual void Written(std::uint64_t at, std::uint64_t size) {
    (void)at;
    (void)size;
  }
  [[noreturn]] void Throw(std::string_view action, const StepFailure& failure) const {
    ThrowFailure(action, name_, failure);
  }

  const std::string& name_;
  std::uint64_t written_ = 0;

 private:
  const bool atOffsets_;
};

// A new file beside the output, which leaves nothing behind until it is complete and then
// takes the output's name. A file that it replaces passes on who may use it, and the new one
// is on the disk before it takes its place.
class NewFile : public Way {
 public:
  // replaced: what the file that the output replaces passes on, or null.
  NewFile(const std::string& name, OutputPlace place, FileBeside made,
          const PassedOnState* replaced)
      : Way(name, true),
        place_(std::move(place)),
        made_(std::move(made)),
        replaces_(replaced != nullptr) {
    if (!replaces_) return;
    try {
      // The mode before the access list, which gives the mode its own bits: the old file's.
      if (const OsError error = KeepModeAndAttributes(made_.file, *replaced)) {
        Throw("create", error);
      }
      if (const OsError error = KeepAccessList(made_.file, place_, *replaced)) {
        throw ConversionError({"Cannot replace ", Named{name_},
                               ": its " + std::string(kAccessListName) +
                                   " cannot be kept: " + error.Text()});
      }
      writeBack_ = std::make_unique<EarlyWriteBack>(made_.file);
    } catch (...) {
      RemoveFileBeside(place_, made_);  // no destructor runs for a constructor that throws
      throw;
    }
  }

  ~NewFile() override { RemoveFileBeside(place_, made_); }

  Descriptor OpenForReadingBack() const override { return HandleForReadingBack(made_); }

  // A file being replaced needs its successor safely on disk before the switch; a new
  // output lost in a crash is made again from the untouched inputs. What a close would still
  // report (a network file system's late write error) is known too, before the file takes
  // the output's place. An early sync's error came first and is the one told, though the
  // sync before the switch still runs, as it does for every replacing run.
  void Finish() override {
    if (replaces_) {
      const OsError early = writeBack_->Stop();
      const OsError last = Sync(made_.file);
      if (early) Throw("write", early);
      if (last) Throw("write", last);
    }
    if (const OsError error = CloseCopyOf(made_.file)) Throw("write", error);
  }

  void Commit() override {
    if (const StepFailure failure = PutInPlace(place_, made_, replaces_)) {
      Throw(replaces_ ? "replace" : "create", failure);
    }
    const OsError late = made_.file.Close();
    (void)late;  // asked for before the switch, with nothing written since
  }

 private:
  const Descriptor& file() const override { return made_.file; }
  void Written(std::uint64_t at, std::uint64_t size) override {
    if (writeBack_) writeBack_->Written(at, size);
  }

  OutputPlace place_;
  FileBeside made_;
  const bool replaces_;
  std::unique_ptr<EarlyWriteBack> writeBack_;  // while a replacing output is written
};

// An existing file that its folder does not let us replace: the results wait in a file of the
// temporary folder, room for all of them is reserved in the file once the run has succeeded,
// and only then is it overwritten and cut to their size. Two runs filling one file take
// turns. A kill during the copy is the one moment that can leave it part old, part new.
class FilledInPlace : public Way {
 public:
  FilledInPlace(const std::string& name, const OutputPlace& place, const OutputWaits& waits)
      : Way(name, true) {
    if (const StepFailure failure = OpenToFill(place, target_)) Throw("create", failure);
    TakeTurn(waits);
    FileInfo info;
    if (const OsError error = LookAt(target_, info)) Throw("create", error);
    oldSize_ = info.size;  // as the run before this one left it
    if (const OsError error = MakeWaitingFile(waiting_, waitingFolder_)) {
      ThrowMissingFolder(name_, "temporary folder", Folder(), waitingFolder_, waitingFolder_,
                         error);
    }
  }

  // The results wait in the temporary folder, so that is what a full disk is about.
  ConversionError WriteFailure(const OsError& error) const override {
    return ConversionError({"Cannot write ", Named{name_}, ": the temporary folder ",
                            Named{waitingFolder_}, ": " + error.Text()});
  }

  ~FilledInPlace() override {
    // Room reserved by growing the file goes again; the old bytes were never touched.
    if (!grown_) return;
    const OsError cut = CutTo(target_, oldSize_);
    (void)cut;  // a destructor has no one to tell
  }

  // Every error of the waiting results is known before the copy starts.
  void Finish() override {
    if (const OsError error = CloseCopyOf(waiting_)) throw WriteFailure(error);
    size_ = written_;
    if (size_ > 0) Reserve();
  }

  // Where the system copies part of the results itself, the loop goes on from where it
  // stopped, and tells a failure to read the waiting results from one to write the file.
  void Commit() override {
    std::string block;
    for (std::uint64_t at = CopyInKernel(waiting_, target_, size_); at < size_;) {
      if (block.empty()) block.resize(kCopyBlockSize);
      std::size_t got = 0;
      const OsError read = ReadAt(waiting_, block.data(), block.size(), at, got);
      if (read || got == 0) ThrowDamaged(read ? read : OsError::Of(OsErrorKind::Other), at > 0);
      if (const OsError error = WriteAll(target_, std::string_view(block.data(), got), &at)) {
        ThrowDamaged(error, true);
      }
      at += got;
    }
    grown_ = false;
    if (const OsError error = CutTo(target_, size_)) ThrowDamaged(error, size_ > 0);
    if (const OsError error = Sync(target_)) ThrowDamaged(error, true);
    if (const OsError error = target_.Close()) ThrowDamaged(error, true);
  }

 private:
  const Descriptor& file() const override { return waiting_; }

  // Two runs filling one file take turns, so that it holds the results of one of them. A run
  // that waits says so, and a cancel still ends the wait.
  void TakeTurn(const OutputWaits& waits) {
    bool told = false;
    while (TryToTakeTurn(target_) == Turn::Busy) {
      if (!told && waits.waiting) {
        waits.waiting("Waiting for another run to finish writing the output");
      }
      told = true;
      if (waits.stop && waits.stop()) throw ConversionError(kCancelledMessage);
      std::this_thread::sleep_for(kTurnPause);
    }
  }

  // Without room for the whole result a full disk would stop the copy part way. Where the
  // file system reserves none beside a file's size, the file grows and is cut back on failure.
  void Reserve() {
    const StepFailure failure = ReserveRoom(target_, size_);
    if (!failure) return;
    if (failure.refusal != Refusal::Unsupported) Throw("write", failure);
    if (size_ <= oldSize_) return;
    grown_ = true;
    if (const OsError error = GrowTo(target_, oldSize_, size_)) Throw("write", error);
  }

  // Once the copy has begun the old bytes are partly overwritten, and the user is told so.
  [[noreturn]] void ThrowDamaged(const OsError& error, bool begun) const {
    if (!begun) Throw("write", error);
    throw ConversionError({"Cannot write ", Named{name_},
                           ": " + error.Text() +
                               "; it was being overwritten and may now be part new, part old"});
  }

  Descriptor target_;
  Descriptor waiting_;  // where the results wait
  std::string waitingFolder_;
  std::uint64_t oldSize_ = 0;
  std::uint64_t size_ = 0;
  bool grown_ = false;  // the file was made longer to reserve room
};

// A device, a pipe or one of the process's own descriptors: written as the run goes.
class Direct : public Way {
 public:
  Direct(const std::string& name, Descriptor device) : Way(name, false), device_(std::move(device)) {}

  void Commit() override {
    if (const OsError error = device_.Close()) Throw("write", error);
  }

 private:
  const Descriptor& file() const override { return device_; }

  Descriptor device_;
};

// A name of one of the process's own descriptors (/dev/stdout, /dev/fd/3): a file there is
// written through that descriptor where it stands, as the shell opened it (appended to, or
// from its position), and never replaced; a pipe or a device is opened anew as any other.
// Null where path names no such file.
std::unique_ptr<OutputWay> ThroughOwnDescriptor(const Folder& base, const std::string& path,
                                                const std::string& name) {
  const int own = OwnDescriptorNamed(base, path);
  if (own < 0) return nullptr;
  if (own <= 2 && ClosedAtStart(static_cast<StandardStream>(own))) {
    ThrowIoError("write", name, ClosedStreamError());
  }
  bool anew = false;
  if (const OsError error = OpensAnewByName(own, anew)) ThrowIoError("write", name, error);
  if (anew) return nullptr;
  Descriptor copy;
  if (const OsError error = CopyToWriteThrough(own, copy)) ThrowIoError("write", name, error);
  return std::make_unique<Direct>(name, std::move(copy));
}

// Where a file is made or replaced: in the folder that the links of path lead to, held.
OutputPlace PlaceOf(const Folder& base, const std::string& path, const std::string& name) {
  const std::string target = WhereLinksLead(base, path);
  OutputPlace place;
  place.folder = FolderOfPath(target);
  place.name = NameOfPath(target);
  if (const OsError error = OpenOutputFolder(base, place)) {
    if (error.kind() == OsErrorKind::NotFound || error.kind() == OsErrorKind::NotADirectory) {
      ThrowMissingFolder(name, "folder", base, place.folder, place.shownFolder, error);
    }
    ThrowIoError("create", name, error);
  }
  return place;
}

}  // namespace

// One of the process's own descriptors is written through; a device or a pipe directly; a
// file is made beside the output and put in its place, or, where its folder lets us make no
// file or lets only its owner replace it, the existing output is filled in place.
std::unique_ptr<OutputWay> OpenOutputWay(const Folder& base, const std::string& path,
                                         const std::string& name, const OutputWaits& waits) {
  if (auto way = ThroughOwnDescriptor(base, path, name)) return way;
  FileInfo info;
  const OsError look = LookAt(base, path, info);
  if (look && look.kind() != OsErrorKind::NotFound) ThrowIoError("create", name, look);
  const bool exists = !look;
  if (exists && info.type == FileType::Directory) {
    ThrowIoError("create", name, OsError::Of(OsErrorKind::IsADirectory));
  }
  if (exists && info.type == FileType::Other) {
    Descriptor device;
    if (const StepFailure failure = OpenDevice(base, path, device)) {
      ThrowFailure("create", name, failure);
    }
    return std::make_unique<Direct>(name, std::move(device));
  }

  OutputPlace place = PlaceOf(base, path, name);
  if (exists && OnlyItsOwnerMayReplace(place)) {
    return std::make_unique<FilledInPlace>(name, place, waits);
  }
  PassedOn passedOn;
  if (exists) {
    if (const StepFailure failure = LookAtReplaced(place, passedOn)) {
      ThrowFailure("replace", name, failure);
    }
  }
  FileBeside made;
  if (const StepFailure failure = MakeFileBeside(place, made)) {
    const OsErrorKind kind = failure.error.kind();
    if (exists && kind == OsErrorKind::NoAccess) {
      return std::make_unique<FilledInPlace>(name, place, waits);
    }
    if (kind == OsErrorKind::NotFound && FolderStillStands(place)) {
      throw ConversionError({"Cannot create ", Named{name}, ": the folder ",
                             Named{place.shownFolder}, " takes no new files"});
    }
    if (kind == OsErrorKind::NotFound) {
      ThrowMissingFolder(name, "folder", base, place.folder, place.shownFolder, failure.error);
    }
    ThrowFailure("create", name, failure);
  }
  return std::make_unique<NewFile>(name, std::move(place), std::move(made),
                                   exists ? passedOn.get() : nullptr);
}

}  // namespace brisolt
