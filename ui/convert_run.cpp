/*
 * Runs one Convert on a worker thread started by Start, so the caller's thread stays free.
 * Progress reports come through an observer that copies each under a lock, which Progress reads
 * from the other thread. Cancel sets an atomic flag that the observer hands to Convert as
 * CancelRequested.
 */
#include "ui/convert_run.h"

#include <exception>

#include "conversion/convert.h"
#include "ui/shown_name.h"

namespace brisolt {

ConvertRun::ConvertRun(MainViews views, std::string directory, QObject* parent)
    : QObject(parent), views_(std::move(views)), directory_(std::move(directory)) {}

ConvertRun::~ConvertRun() {
  // The flag is set before joining so that Convert, asking CancelRequested, can stop instead of
  // running to its end while the destructor waits.
  cancel_ = true;
  Wait();
}

void ConvertRun::Start() {
  thread_ = std::thread([this] { Run(); });
}

void ConvertRun::Wait() {
  if (thread_.joinable()) thread_.join();
}

ConvertProgress ConvertRun::Progress() const {
  std::lock_guard<std::mutex> lock(progressLock_);
  return progress_;
}

void ConvertRun::Observer::Progress(const ConvertProgress& progress) {
  std::lock_guard<std::mutex> lock(run_.progressLock_);
  run_.progress_ = progress;
}

// No exception leaves the thread: the window shows the message in its error box.
void ConvertRun::Run() {
  try {
    Convert(views_, directory_, &observer_);
  } catch (const std::exception& error) {
    failure_ = ShownMessage(error);
  } catch (...) {
    failure_ = "Unknown error";
  }
  // Emitted on the worker thread after failure_ is written; a receiver living in another thread
  // gets it queued.
  emit finished();
}

}  // namespace brisolt
