#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "conversion/conversion_error.h"
#include "conversion/convert_observer.h"
#include "conversion/views.h"

namespace brisolt {

// One Convert on a thread of its own, so that a window keeps drawing while it runs; where no
// thread can be started, Start runs it to its end itself. The job works on the views it is
// given, which no one else touches until it has finished. finished is called on the job's
// thread as its last act (or at once, where no memory for a thread was left); a window posts
// it on to its own thread.
class ConvertJob {
 public:
  ConvertJob(MainViews& views, std::string directory, std::function<void()> finished);
  ~ConvertJob();  // cancels a run still going and waits for it
  ConvertJob(const ConvertJob&) = delete;
  ConvertJob& operator=(const ConvertJob&) = delete;

  void Start();
  // Waits for the thread; after finished has been called, it returns at once.
  void Wait();

  void Cancel() { cancel_ = true; }
  // The latest progress, with why the run waits while it does; safe from any thread.
  ConvertProgress Progress() const;

  // Once finished: why the run failed, if it did.
  const std::optional<ConversionError>& failure() const { return failure_; }
  // Once finished: whether the run ended because Cancel was asked for. The status text then
  // says so, and that the earlier output, if any, is as it was.
  bool cancelled() const { return cancelled_; }

 private:
  class Observer : public ConvertObserver {
   public:
    explicit Observer(ConvertJob& job) : job_(job) {}
    void Progress(const ConvertProgress& progress) override;
    bool CancelRequested() override { return job_.cancel_; }
    void Waiting(const std::string& why) override;

   private:
    ConvertJob& job_;
  };

  void Run() noexcept;

  MainViews& views_;
  const std::string directory_;
  std::function<void()> finished_;
  std::optional<ConversionError> failure_;
  bool cancelled_ = false;
  std::atomic<bool> cancel_{false};
  mutable std::mutex progressLock_;
  ConvertProgress progress_;
  Observer observer_{*this};
  std::thread thread_;
};

}  // namespace brisolt
