#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brisolt {

class OutputFile;
class ResultsList;

// How a run shared the reshaping, for the benchmark (BRISOLT_PIPELINE_REPORT names a file
// that each run adds a line of these to).
struct PipelineCounts {
  std::uint64_t byWorker = 0, byReader = 0;  // batches reshaped by each
  std::uint64_t readerWaits = 0;             // times the reading thread waited for the worker
  double readerWaitSeconds = 0;
};

// The record lines of a run, reshaped into the results list and the output file in the
// order they are added. On a machine with a core free when the run starts, a worker thread
// (two, where three cores are free) reshapes while the caller reads on; lines go to it in
// batches through a short queue, so memory stays flat. Each batch is reshaped into an output block
// of its own, and the blocks go to the results and the output in the order of their batches: a
// caller that would wait for the worker reshapes a batch that no thread holds, beside the worker,
// so that a worker waiting for a core holds the run up only by the batch it holds. Finish and
// Abandon wait for every line added.
class RecordPipeline {
 public:
  // Thrown by Add in place of std::bad_alloc when a line longer than a batch cannot be held
  // for reshaping: the line itself is too big, not the run short of memory.
  struct LineTooLarge : std::bad_alloc {};
  // Thrown in place of std::bad_alloc when reshaping or keeping the lines of one file ran
  // short of memory on a thread that may have read on into later files.
  struct ShortOfMemory : std::bad_alloc {
    explicit ShortOfMemory(std::string_view name) : file(name) {}
    std::string_view file;
  };

  // Throws std::bad_alloc, or std::system_error when no worker can be started.
  RecordPipeline(ResultsList& results, OutputFile& output);
  ~RecordPipeline();  // waits for the lines already added
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;

  // The lines added from now on come from the file of that name, which must outlive the
  // pipeline.
  void StartFile(std::string_view name);

  // Adds the record's result line, unless it holds two markers or more and always is unset.
  void Add(std::string_view record, bool always);

  // Adds record lines side by side, each with its line end (a CR, or a CR and a LF), none of
  // them the last of its file, so none is always converted; kReadablePastLine
  // (record_limits.h) bytes after them may be read. The worker finds where they end, so that
  // the reading thread only copies them.
  void AddLines(std::string_view lines);

  // Waits until every line added is in the results and the output; throws what stopped the
  // worker, which came before anything the caller meets later.
  void Finish();

  // For a run that failed while adding lines: waits as Finish does, and throws the worker's
  // failure, which came earlier, in place of the caller's; else returns for the caller to
  // throw its own.
  void Abandon();

 private:
  // Record lines side by side in bytes, each with kReadablePastLine bytes after it that the
  // reshaping may read, and what reshaping them made.
  struct Batch {
    Batch();
    void Clear() {
      used = 0;
      lines.clear();
      made = 0;
      results.clear();
      failure = nullptr;
      state = State::Queued;
      files.clear();
    }
    std::string bytes;
    std::size_t used = 0;      // how much of bytes the lines fill
    std::uint64_t number = 0;  // its place in the run, counted as batches are queued
    // A record line, or with several set the lines that AddLines took.
    struct Line {
      std::size_t offset, size;
      bool always;
      bool several;
    };
    std::vector<Line> lines;

    // The result lines with their line ends, the size of each without it, and what stopped
    // the reshaping, after the lines before it.
    std::string output;
    std::size_t made = 0;
    std::vector<std::size_t> results;
    std::exception_ptr failure;
    enum class State { Queued, Held, Reshaped } state = State::Queued;

    // Where the lines of each file begin, in lines and, once reshaped, in results.
    struct FileStart {
      std::size_t line, result;
      std::string_view name;
    };
    std::vector<FileStart> files;
    std::string_view FileAt(std::size_t FileStart::*field, std::size_t at) const;
  };

  void AddLong(std::string_view record, bool always);
  void NoteFile(Batch& batch);
  void AddLinesToBatch(std::string_view lines);
  static void GrowForWorker(Batch& batch, std::size_t adding);
  void Put(std::string_view record, bool always, std::size_t readablePast);
  void PutLines(std::string_view lines, std::size_t readablePast);
  void Reshape(const Batch& batch);
  static void ReshapeInto(Batch& batch);
  void Deliver(const Batch& batch);
  void WriteOutBlock();
  void HandOver();
  void WaitUntilReshaped();
  Batch* OldestForWorker() const;
  Batch* NewestUnheld(std::size_t leaving) const;
  void ReshapeHere(std::unique_lock<std::mutex>& lock, Batch& batch, bool byWorker);
  void DeliverReshaped(std::unique_lock<std::mutex>& lock);
  bool WorkerMayTake(const Batch& batch) const;
  void Wait();
  void Run();
  void Report() const;
  bool Pipelined() const { return !workers_.empty(); }

  // What the reading thread and the workers change line by line stands in cache lines of its
  // own, so that no thread's writes take the line that another reads from under it.
  static constexpr std::size_t kCacheLine = 64;

  ResultsList& results_;
  OutputFile& output_;
  alignas(kCacheLine) std::string block_;  // result lines for the output, made by the worker
  std::size_t used_ = 0;                   // how much of block_ they fill
  alignas(kCacheLine) std::unique_ptr<Batch> filling_;
  std::string_view file_;   // where the lines added come from
  bool fileNoted_ = false;  // in filling_

  alignas(kCacheLine) mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Both have room for every batch there can be, so that the worker never allocates.
  std::vector<std::unique_ptr<Batch>> queued_;  // handed over and not yet delivered, oldest first
  std::vector<std::unique_ptr<Batch>> spare_;
  bool delivering_ = false;  // a thread hands reshaped batches to the results and the output
  bool stopping_ = false;
  bool alternate_ = false;  // the worker takes odd batches only, for tests of the help
  std::uint64_t queuedCount_ = 0;
  PipelineCounts counts_;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;  // last, so that they start with everything above in place
};

}  // namespace brisolt
