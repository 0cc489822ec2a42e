#include "conversion/record_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

#include "conversion/line_end.h"
#include "conversion/long_result_line.h"
#include "conversion/output_file.h"
#include "conversion/record.h"
#include "conversion/record_limits.h"
#include "conversion/record_line_ends.h"
#include "conversion/results_list.h"

namespace brisolt {
namespace {

constexpr std::size_t kBatchBytes = 256 * 1024;
// Handed over and not yet delivered, among them those that the threads hold.
constexpr std::size_t kBatchesQueued = 4;
// Those and the one being delivered: the spare batches there can be, the one being filled
// aside.
constexpr std::size_t kBatchesAtMost = kBatchesQueued + 1;
constexpr std::size_t kOutputBlockBytes = 64 * 1024;
// Lines longer than this go to an output-only run piece by piece, so that a line of a
// gigabyte is held once, not three times.
constexpr std::size_t kLongLine = 64 << 20;
constexpr std::size_t kLongStretch = 1 << 20;

// The threads that run or wait for a core on the whole machine, this one among them, where
// the system tells (the "procs_running" line of /proc/stat); 0 where it does not.
unsigned ThreadsRunning() {
  std::FILE* stat = std::fopen("/proc/stat", "r");
  if (stat == nullptr) return 0;
  unsigned running = 0;
  char line[256];
  while (std::fgets(line, sizeof line, stat) != nullptr) {
    if (std::sscanf(line, "procs_running %u", &running) == 1) break;
  }
  std::fclose(stat);
  return running;
}

// A worker pays only where a core is free to run it when the run starts: on a core that
// another program keeps busy, it would wait for its turn while it holds the lines the run
// needs next. A second worker where three cores are free, for the two and the thread that
// writes the output. BRISOLT_PIPELINE=0 keeps the run on one thread, to measure what the
// workers bring; BRISOLT_PIPELINE=1 and =2 take one worker or two wherever there are two
// cores.
unsigned WorkersToUse() {
  const char* setting = std::getenv("BRISOLT_PIPELINE");
  if (setting != nullptr && std::strcmp(setting, "0") == 0) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return 0;
  if (setting != nullptr && std::strcmp(setting, "2") == 0) return 2;
  if (setting != nullptr && *setting != '\0') return 1;
  // A thread that has just woken (the shell that started the run, the disk's flush after a
  // sync) runs for a moment only; a program that keeps a core busy still runs a moment later.
  for (int look = 0;; ++look) {
    const unsigned running = ThreadsRunning();
    if (running == 0) return 1;
    if (running < cores) return cores - running >= 3 ? 2 : 1;
    if (look == 1) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// BRISOLT_PIPELINE=alternate lets the worker take every second batch only, so that the
// reading thread reshapes the others itself: for tests of that path.
bool AlternateBatches() {
  const char* setting = std::getenv("BRISOLT_PIPELINE");
  return setting != nullptr && std::strcmp(setting, "alternate") == 0;
}

}  // namespace

// The bytes grow with the lines put in, so that a small run clears no batch's worth of memory.
RecordPipeline::Batch::Batch() {
  lines.reserve(kBatchBytes / 64);
  results.reserve(kBatchBytes / 32);
}

// A batch for the workers is filled many times over: it takes its whole size the first time
// it grows, not step by step through fresh memory.
void RecordPipeline::GrowForWorker(Batch& batch, std::size_t adding) {
  const std::size_t needed = batch.used + adding + kReadablePastLine;
  if (batch.bytes.size() < needed) {
    batch.bytes.resize(std::max(needed, kBatchBytes + kReadablePastLine));
  }
}

namespace {

// A result line into a batch's block, or into the caller's, at used.
std::size_t PutResult(std::string_view record, bool always, std::size_t readablePast,
                      std::string& block, std::size_t& used) {
  const std::size_t size = ReshapeRecord(record, always, block, used, readablePast);
  if (size == kNoResult) return kNoResult;
  const std::size_t end = used + size + kLineEnd.size();
  if (block.size() < end) block.resize(end);
  std::memcpy(block.data() + used + size, kLineEnd.data(), kLineEnd.size());
  used = end;
  return size;
}

}  // namespace

RecordPipeline::RecordPipeline(ResultsList& results, OutputFile& output)
    : results_(results), output_(output), filling_(std::make_unique<Batch>()) {
  queued_.reserve(kBatchesQueued);
  spare_.reserve(kBatchesAtMost);
  alternate_ = AlternateBatches();
  const unsigned workers = WorkersToUse();
  workers_.reserve(workers);  // so that only a thread's start can fail below
  for (unsigned started = 0; started < workers; ++started) {
    try {
      workers_.emplace_back(&RecordPipeline::Run, this);
    } catch (const std::system_error&) {
      // No thread to be had (a limit on processes): the run goes on with the workers it has,
      // or none, reshaping on the reading thread.
      break;
    } catch (const std::exception&) {
      // No memory for a thread: one worker is enough to go on with, and a worker running must
      // not be left behind by a constructor that throws.
      if (workers_.empty()) throw;
      break;
    }
  }
}

RecordPipeline::~RecordPipeline() {
  if (!Pipelined()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void RecordPipeline::Add(std::string_view record, bool always) {
  if (record.size() > kBatchBytes) return AddLong(record, always);
  Batch& batch = *filling_;
  if (!Pipelined()) {
    // On one thread the batch only lends its bytes, so that the line has some after it to
    // read, as the worker's lines do.
    if (batch.bytes.size() < record.size() + kReadablePastLine) {
      batch.bytes.resize(record.size() + kReadablePastLine);
    }
    if (!record.empty()) std::memcpy(&batch.bytes[0], record.data(), record.size());
    return Put(std::string_view(batch.bytes.data(), record.size()), always, kReadablePastLine);
  }
  const std::size_t size = record.size();
  if (!batch.lines.empty() && batch.used + size > kBatchBytes) {
    HandOver();
    return Add(record, always);
  }
  GrowForWorker(batch, size);
  if (size != 0) std::memcpy(&batch.bytes[batch.used], record.data(), size);
  NoteFile(batch);
  batch.lines.push_back({batch.used, size, always, false});
  batch.used += size;
}

void RecordPipeline::StartFile(std::string_view name) {
  file_ = name;
  fileNoted_ = false;
}

void RecordPipeline::NoteFile(Batch& batch) {
  if (fileNoted_) return;
  batch.files.push_back({batch.lines.size(), 0, file_});
  fileNoted_ = true;
}

// The file of the line or result numbered at, counted in the batch by field.
std::string_view RecordPipeline::Batch::FileAt(std::size_t FileStart::*field,
                                               std::size_t at) const {
  std::string_view name;
  for (const FileStart& start : files) {
    if (start.*field > at) break;
    name = start.name;
  }
  return name;
}

void RecordPipeline::AddLines(std::string_view lines) {
  if (!Pipelined()) return PutLines(lines, kReadablePastLine);
  while (lines.size() > kBatchBytes) {
    // A batch's worth at a time, cut after a line end; a first line longer than a batch goes
    // on its own.
    const std::size_t cr = lines.rfind('\r', kBatchBytes - 2);
    const std::size_t end = cr != std::string_view::npos ? cr : lines.find('\r');
    std::size_t next = end + 1;
    if (next != lines.size() && lines[next] == '\n') ++next;
    if (cr != std::string_view::npos) {
      AddLinesToBatch(lines.substr(0, next));
    } else {
      Add(lines.substr(0, end), false);
    }
    lines.remove_prefix(next);
  }
  if (!lines.empty()) AddLinesToBatch(lines);
}

void RecordPipeline::AddLinesToBatch(std::string_view lines) {
  const std::size_t size = lines.size();
  if (!filling_->lines.empty() && filling_->used + size > kBatchBytes) HandOver();
  Batch& batch = *filling_;
  GrowForWorker(batch, size);
  std::memcpy(&batch.bytes[batch.used], lines.data(), size);
  NoteFile(batch);
  batch.lines.push_back({batch.used, size, false, true});
  batch.used += size;
}

// The lines that AddLines took, split at their line ends as the reading rules split them.
void RecordPipeline::PutLines(std::string_view lines, std::size_t readablePast) {
  ForEachWholeLine(lines.data(), lines.data() + lines.size(), readablePast,
                   [this, readablePast](const char* line, std::size_t size) {
                     Put(std::string_view(line, size), false, readablePast);
                   });
}

// A line larger than a batch is reshaped here, from where the reader holds it, once the
// worker has done every line before it.
void RecordPipeline::AddLong(std::string_view record, bool always) {
  Wait();
  if (record.size() <= kLongLine || results_.KeepsLines()) {
    try {
      Put(record, always, 0);
    } catch (const std::bad_alloc&) {
      throw LineTooLarge();
    }
    // Out before the batches that follow deliver theirs.
    if (Pipelined()) WriteOutBlock();
    return;
  }
  if (!always && CountMissingValues(record) >= 2) return;
  WriteOutBlock();
  results_.Append({});
  WriteLongResultLine(record, kLongStretch,
                      [this](std::string_view piece) { output_.Write(piece); });
  output_.Write(kLineEnd);
}

// Result lines go straight into a block of the output, which is handed on when full.
void RecordPipeline::Put(std::string_view record, bool always, std::size_t readablePast) {
  const std::size_t at = used_;
  const std::size_t size = PutResult(record, always, readablePast, block_, used_);
  if (size == kNoResult) return;
  results_.Append(std::string_view(block_.data() + at, size));
  if (used_ >= kOutputBlockBytes) WriteOutBlock();
}

void RecordPipeline::WriteOutBlock() {
  output_.Write(std::string_view(block_.data(), used_));
  used_ = 0;
}

void RecordPipeline::Reshape(const Batch& batch) {
  for (const Batch::Line& record : batch.lines) {
    const std::string_view bytes(batch.bytes.data() + record.offset, record.size);
    if (record.several) {
      PutLines(bytes, kReadablePastLine);
    } else {
      Put(bytes, record.always, kReadablePastLine);
    }
  }
}

// Into the batch's own block; a failure stops it after the lines before.
void RecordPipeline::ReshapeInto(Batch& batch) {
  std::size_t k = 0;
  std::size_t nextFile = 0;
  try {
    for (; k < batch.lines.size(); ++k) {
      const Batch::Line& record = batch.lines[k];
      for (; nextFile < batch.files.size() && batch.files[nextFile].line == k; ++nextFile) {
        batch.files[nextFile].result = batch.results.size();
      }
      const std::string_view bytes(batch.bytes.data() + record.offset, record.size);
      const auto put = [&batch](std::string_view line, bool always) {
        const std::size_t size =
            PutResult(line, always, kReadablePastLine, batch.output, batch.made);
        if (size != kNoResult) batch.results.push_back(size);
      };
      if (record.several) {
        ForEachWholeLine(bytes.data(), bytes.data() + bytes.size(), kReadablePastLine,
                         [&put](const char* line, std::size_t size) {
                           put(std::string_view(line, size), false);
                         });
      } else {
        put(bytes, record.always);
      }
    }
  } catch (const std::bad_alloc&) {
    batch.failure =
        std::make_exception_ptr(ShortOfMemory(batch.FileAt(&Batch::FileStart::line, k)));
  } catch (...) {
    batch.failure = std::current_exception();
  }
  // Files whose lines the failure kept from being reshaped have no results.
  for (; nextFile < batch.files.size(); ++nextFile) {
    batch.files[nextFile].result = batch.results.size();
  }
}

// A reshaped batch's results and output, then what stopped its reshaping.
void RecordPipeline::Deliver(const Batch& batch) {
  std::size_t at = 0;
  for (std::size_t r = 0; r < batch.results.size(); ++r) {
    const std::size_t size = batch.results[r];
    try {
      results_.Append(std::string_view(batch.output.data() + at, size));
    } catch (const std::bad_alloc&) {
      throw ShortOfMemory(batch.FileAt(&Batch::FileStart::result, r));
    }
    at += size + kLineEnd.size();
  }
  if (batch.made != 0) output_.Write(std::string_view(batch.output.data(), batch.made));
  if (batch.failure) std::rethrow_exception(batch.failure);
}

// Queues the batch being filled and takes a spare one. While the queue is full the caller
// reshapes a batch that no thread holds, and waits only while there is none.
// The next batch is in hand before the full one is queued: a batch that cannot be made leaves
// the lines where they were, for Abandon.
void RecordPipeline::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (failure_) {
      // The run stopped: what it met comes first, and nothing more is reshaped.
      filling_->Clear();
      fileNoted_ = false;
      std::rethrow_exception(failure_);
    }
    if (queued_.size() < kBatchesQueued) break;
    if (Batch* batch = NewestUnheld(1)) {
      ReshapeHere(lock, *batch, false);
      continue;
    }
    const auto waited = std::chrono::steady_clock::now();
    changed_.wait(lock);
    ++counts_.readerWaits;
    counts_.readerWaitSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - waited).count();
  }
  std::unique_ptr<Batch> next;
  if (spare_.empty()) {
    lock.unlock();
    next = std::make_unique<Batch>();
    lock.lock();
  } else {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  filling_->number = queuedCount_++;
  filling_->state = Batch::State::Queued;
  queued_.push_back(std::move(filling_));
  filling_ = std::move(next);
  fileNoted_ = false;
  lock.unlock();
  changed_.notify_all();
}

// The caller helps from the newest end, and while reading leaves the worker at least one
// batch besides its own: the worker finds the oldest batches in their place when it finishes,
// and neither thread waits for the other. A batch that the worker may not take is the
// caller's in any case.
RecordPipeline::Batch* RecordPipeline::NewestUnheld(std::size_t leaving) const {
  std::size_t forWorker = 0;
  for (const std::unique_ptr<Batch>& batch : queued_) {
    if (batch->state == Batch::State::Queued && WorkerMayTake(*batch)) ++forWorker;
  }
  for (auto batch = queued_.rbegin(); batch != queued_.rend(); ++batch) {
    if ((*batch)->state != Batch::State::Queued) continue;
    if (!WorkerMayTake(**batch) || forWorker > leaving) return batch->get();
  }
  return nullptr;
}

RecordPipeline::Batch* RecordPipeline::OldestForWorker() const {
  if (failure_) return nullptr;
  for (const std::unique_ptr<Batch>& batch : queued_) {
    if (batch->state == Batch::State::Queued && WorkerMayTake(*batch)) return batch.get();
  }
  return nullptr;
}

// Called with the lock held: reshapes the batch on this thread, outside the lock, then
// delivers what is reshaped in order.
void RecordPipeline::ReshapeHere(std::unique_lock<std::mutex>& lock, Batch& batch, bool byWorker) {
  batch.state = Batch::State::Held;
  ++(byWorker ? counts_.byWorker : counts_.byReader);
  lock.unlock();
  ReshapeInto(batch);
  lock.lock();
  batch.state = Batch::State::Reshaped;
  DeliverReshaped(lock);
  changed_.notify_all();
}

// The oldest batches, while they are reshaped, one thread at a time; a failure there stops
// the run, and the batches after it are dropped unseen, as a run one line at a time would
// never have reached them.
void RecordPipeline::DeliverReshaped(std::unique_lock<std::mutex>& lock) {
  while (!delivering_ && !failure_ && !queued_.empty() &&
         queued_.front()->state == Batch::State::Reshaped) {
    std::unique_ptr<Batch> batch = std::move(queued_.front());
    queued_.erase(queued_.begin());
    delivering_ = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      Deliver(*batch);
    } catch (...) {
      failure = std::current_exception();
    }
    batch->Clear();
    lock.lock();
    delivering_ = false;
    spare_.push_back(std::move(batch));
    if (failure) failure_ = failure;
  }
}

// Until every queued batch is delivered, the caller reshaping those that no thread holds.
void RecordPipeline::WaitUntilReshaped() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (failure_) std::rethrow_exception(failure_);
    if (queued_.empty() && !delivering_) return;
    if (Batch* batch = NewestUnheld(0)) {
      ReshapeHere(lock, *batch, false);
      continue;
    }
    changed_.wait(lock);
  }
}

void RecordPipeline::Wait() {
  if (!Pipelined()) return;
  if (!filling_->lines.empty()) HandOver();
  WaitUntilReshaped();
}

void RecordPipeline::Finish() {
  Wait();
  WriteOutBlock();
  Report();
}

void RecordPipeline::Abandon() {
  if (!Pipelined()) return WriteOutBlock();
  WaitUntilReshaped();
  // The lines still in the batch being filled were added before the caller's failure, so
  // they belong in the results as a one-thread run would have put them there.
  Reshape(*filling_);
  filling_->Clear();
  WriteOutBlock();
}

bool RecordPipeline::WorkerMayTake(const Batch& batch) const {
  return !alternate_ || stopping_ || batch.number % 2 == 1;
}

void RecordPipeline::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return OldestForWorker() != nullptr || failure_ || stopping_; });
    Batch* batch = OldestForWorker();
    if (batch == nullptr) return;  // stopping with nothing left, or stopped by a failure
    ReshapeHere(lock, *batch, true);
  }
}

// One line a run for the benchmark, where it asks for it; a file that cannot be written is
// no fault of the run.
void RecordPipeline::Report() const {
  const char* path = std::getenv("BRISOLT_PIPELINE_REPORT");
  if (path == nullptr || *path == '\0') return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file,
                 "threads %d, batches by the worker %llu, by the reading thread %llu, "
                 "reading thread waited %llu times, %.4f s\n",
                 static_cast<int>(workers_.size()) + 1,
                 static_cast<unsigned long long>(counts_.byWorker),
                 static_cast<unsigned long long>(counts_.byReader),
                 static_cast<unsigned long long>(counts_.readerWaits), counts_.readerWaitSeconds);
    std::fclose(file);
  }
}

}  // namespace brisolt
