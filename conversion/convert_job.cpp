#include "conversion/convert_job.h"

#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "conversion/convert.h"
#include "conversion/file_system.h"
#include "conversion/io_error.h"

namespace brisolt {

ConvertJob::ConvertJob(MainViews& views, std::string directory, std::function<void()> finished)
    : views_(views), directory_(std::move(directory)), finished_(std::move(finished)) {}

ConvertJob::~ConvertJob() {
  cancel_ = true;
  Wait();
}

void ConvertJob::Start() {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes): the run goes on here, and the window waits
    // for it.
    Run();
  } catch (const std::exception&) {
    // No memory for a thread: the run fails as any run that lacks memory does.
    failure_ = NotEnoughMemory(views_.outputName);
    if (finished_) finished_();
  }
}

void ConvertJob::Wait() {
  if (thread_.joinable()) thread_.join();
}

ConvertProgress ConvertJob::Progress() const {
  std::lock_guard<std::mutex> lock(progressLock_);
  return progress_;
}

void ConvertJob::Observer::Progress(const ConvertProgress& progress) {
  std::lock_guard<std::mutex> lock(job_.progressLock_);
  job_.progress_ = progress;
}

void ConvertJob::Observer::Waiting(const std::string& why) {
  std::lock_guard<std::mutex> lock(job_.progressLock_);
  job_.progress_.waiting = why;
}

// No exception leaves the thread: the window shows the failure in its error box.
void ConvertJob::Run() noexcept {
  try {
    Convert(views_, directory_, &observer_);
  } catch (const ConversionError& error) {
    failure_ = error;
  } catch (const std::bad_alloc&) {
    failure_ = NotEnoughMemory(views_.outputName);
  } catch (const std::exception& error) {
    failure_ = ConversionError(error.what());
  }
  if (failure_ && cancel_ && failure_->cancelled()) {
    cancelled_ = true;
    // A cancelled run leaves the output as it was: there, or never made.
    const std::string& name = views_.outputName;
    FileInfo output;
    const bool kept = !name.empty() &&
                      (views_.listedFolder.valid()
                           ? !LookAt(views_.listedFolder, name, output)
                           : !LookAt(JoinPath(directory_, name), output));
    views_.statusText = kept ? "Cancelled, old output kept" : "Cancelled, no output written";
  }
  if (finished_) finished_();
}

}  // namespace brisolt
