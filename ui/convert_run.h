#pragma once

#include <QObject>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "conversion/convert_observer.h"
#include "conversion/views.h"

namespace brisolt {

// One Convert on a thread of its own, so that the window keeps drawing. The run works on
// views of its own; the window takes them back once finished() has come.
class ConvertRun : public QObject {
  Q_OBJECT
 public:
  ConvertRun(MainViews views, std::string directory, QObject* parent = nullptr);
  ~ConvertRun() override;  // cancels a run still going and waits for it

  // Starts the run; connect to finished() first.
  void Start();
  // Waits for the thread, which has sent finished() as its last act.
  void Wait();

  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }
  ConvertProgress Progress() const;

  // Once finished() has come: the views as the run left them, and its failure.
  MainViews& views() { return views_; }
  const std::optional<std::string>& failure() const { return failure_; }

 signals:
  // Sent from the run's thread when Convert has returned or thrown.
  void finished();

 private:
  class Observer : public ConvertObserver {
   public:
    explicit Observer(ConvertRun& run) : run_(run) {}
    void Progress(const ConvertProgress& progress) override;
    bool CancelRequested() override { return run_.cancel_; }

   private:
    ConvertRun& run_;
  };

  void Run();

  MainViews views_;
  const std::string directory_;
  std::optional<std::string> failure_;
  std::atomic<bool> cancel_{false};
  mutable std::mutex progressLock_;
  ConvertProgress progress_;
  Observer observer_{*this};
  std::thread thread_;
};

}  // namespace brisolt
