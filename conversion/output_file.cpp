#include "conversion/output_file.h"

#include "conversion/background_writer.h"
#include "conversion/convert_observer.h"
#include "conversion/output_way.h"

namespace brisolt {
namespace {

constexpr std::size_t kBufferSize = 1024 * 1024;

}  // namespace

OutputFile::OutputFile(const std::string& path, std::string name, OutputWaits waits)
    : OutputFile(Folder(), path, std::move(name), std::move(waits)) {}

OutputFile::OutputFile(const Folder& folder, const std::string& path, std::string name,
                       OutputWaits waits)
    : name_(std::move(name)), way_(OpenOutputWay(folder, path, name_, waits)) {
  // No block reserved yet: the buffer grows to one with the first output, and a small output
  // takes only its size.
  writer_ = std::make_unique<BackgroundWriter>(*way_, std::move(waits.stop));
}

OutputFile::~OutputFile() = default;

void OutputFile::FailWrite(const OsError& error) {
  if (failure_) return;
  failure_ = error.kind() == OsErrorKind::Cancelled ? ConversionError(kCancelledMessage)
                                                    : way_->WriteFailure(error);
}

void OutputFile::ThrowIfFailed() const {
  if (failure_) throw *failure_;
}

void OutputFile::Write(std::string_view bytes) {
  if (failure_ || !writer_) return;
  bytesWritten_ += bytes.size();
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    // A long line goes out from where it is, with no copy of it.
    if (const OsError error = writer_->WriteNow(bytes)) FailWrite(error);
    return;
  }
  // A small output takes only its size; past that the whole block is taken at once, so that
  // the buffer does not grow through fresh memory step by step.
  if (buffer_.capacity() < kBufferSize && buffer_.size() + bytes.size() > kBufferSize / 16) {
    buffer_.reserve(kBufferSize);
  }
  buffer_.append(bytes);
}

Descriptor OutputFile::OpenForReadingBack() const {
  if (failure_) return {};
  return way_->OpenForReadingBack();
}

void OutputFile::WriteOutBuffered() {
  if (!writer_) return;
  if (!failure_) WriteLast();
  if (const OsError error = writer_->Finish()) FailWrite(error);
}

void OutputFile::Flush() {
  if (const OsError error = writer_->Hand(buffer_)) FailWrite(error);
  buffer_.reserve(kBufferSize);
}

// The caller waits for the last block anyway, so it is written here: an output that fits in
// the buffer starts no thread.
void OutputFile::WriteLast() {
  if (const OsError error = writer_->WriteNow(buffer_)) FailWrite(error);
  buffer_.clear();
}

void OutputFile::Finish() {
  if (!writer_) return;
  if (!failure_) WriteLast();
  if (const OsError error = writer_->Finish()) FailWrite(error);
  writer_.reset();
  ThrowIfFailed();
  way_->Finish();
}

void OutputFile::Commit() {
  if (!way_) return;
  Finish();
  way_->Commit();
  way_.reset();
}

}  // namespace brisolt
