#pragma once

#include <condition_variable>
#include <cstddef>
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

// The record lines of a run, reshaped into the results list and the output file in the
// order they are added. On a machine of two cores or more a worker thread does the reshaping
// while the caller reads on; lines go to it in batches through a short queue, so memory
// stays flat. Only the worker touches the results list and the output until Finish or
// Abandon, which wait for every line added.
class RecordPipeline {
 public:
  // Thrown by Add in place of std::bad_alloc when a line longer than a batch cannot be held
  // for reshaping: the line itself is too big, not the run short of memory.
  struct LineTooLarge : std::bad_alloc {};

  // Throws std::bad_alloc, or std::system_error when the worker cannot be started.
  RecordPipeline(ResultsList& results, OutputFile& output);
  ~RecordPipeline();  // waits for the lines already added
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;

  // Adds the record's result line, unless it holds two markers or more and always is unset.
  void Add(std::string_view record, bool always);

  // Waits until every line added is in the results and the output; throws what stopped the
  // worker, which came before anything the caller meets later.
  void Finish();

  // For a run that failed while adding lines: waits as Finish does, and throws the worker's
  // failure, which came earlier, in place of the caller's; else returns for the caller to
  // throw its own.
  void Abandon();

 private:
  // Record lines side by side in bytes, each with at least kBatchPadding bytes after it.
  struct Batch {
    Batch();
    void Clear() {
      used = 0;
      lines.clear();
    }
    std::string bytes;
    std::size_t used = 0;  // how much of bytes the lines fill
    struct Line {
      std::size_t offset, size;
      bool always;
    };
    std::vector<Line> lines;
  };

  // Bytes after each line of a batch, so that the reshaping may read a little past it.
  static constexpr std::size_t kBatchPadding = 16;

  void AddLong(std::string_view record, bool always);
  void Put(std::string_view record, bool always, std::size_t readablePast);
  void Reshape(const Batch& batch);
  void WriteOutBlock();
  void HandOver();
  void Wait();
  void Run();

  // What the two threads change line by line stands in cache lines of its own, so that
  // neither thread's writes take the line that the other reads from under it.
  static constexpr std::size_t kCacheLine = 64;

  ResultsList& results_;
  OutputFile& output_;
  alignas(kCacheLine) std::string block_;  // result lines for the output, made by the worker
  std::size_t used_ = 0;                   // how much of block_ they fill
  alignas(kCacheLine) std::unique_ptr<Batch> filling_;

  alignas(kCacheLine) std::mutex mutex_;
  std::condition_variable changed_;
  // Both have room for every batch there can be, so that the worker never allocates.
  std::vector<std::unique_ptr<Batch>> queued_;  // oldest first
  std::vector<std::unique_ptr<Batch>> spare_;
  bool working_ = false;  // the worker holds a batch
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread worker_;  // last, so that it starts with everything above in place
};

}  // namespace brisolt
