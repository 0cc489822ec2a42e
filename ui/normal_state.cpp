#include "ui/normal_state.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

namespace brisolt {
namespace {

constexpr Qt::WindowStates kSizedByCompositor = Qt::WindowMaximized | Qt::WindowFullScreen;

// One window's answer to a maximised or full-screen state: a child of its QWindow.
class NormalStateKeeper final : public QObject {
 public:
  explicit NormalStateKeeper(QWindow& window)
      : QObject(&window), window_(window), ownSize_(window.size()) {
    setObjectName(QStringLiteral("NormalStateKeeper"));
    // Direct: when the window itself asks (the title bar's button), its constraints must be
    // lifted before the compositor's answer is applied.
    connect(&window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
      if (state & kSizedByCompositor) Hold();
    });
    window.installEventFilter(this);
  }

  bool Held() const { return held_; }
  void RunWhenNormal(std::function<void()> resize) { pending_.push_back(std::move(resize)); }

 protected:
  // A spontaneous state change is the compositor's configure, applied and answered. The
  // compositor takes the state only with the first frame of that size, and forgets a request
  // to leave it that comes before: the request waits for that frame. The frame may have
  // been drawn before this event comes, and an idle window draws no other: one is asked for.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    // The compositor's size comes before the state it goes with: the own size is taken only
    // while neither holds.
    if (event->type() == QEvent::Resize && !held_ &&
        !(window_.windowStates() & kSizedByCompositor)) {
      ownSize_ = window_.size();
    }
    if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
      if (window_.windowStates() & kSizedByCompositor) {
        Hold();
        leaveAfterFrame_ = true;
        window_.requestUpdate();
      } else if (held_) {
        Release();
      }
    } else if (leaveAfterFrame_ && window_.size() != ownSize_ &&
               (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)) {
      leaveAfterFrame_ = false;
      // Runs after this event has drawn and committed the frame.
      QTimer::singleShot(0, this, [this] {
        window_.setWindowStates(window_.windowStates() & ~kSizedByCompositor);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Hold() {
    if (held_) return;
    held_ = true;
    minimum_ = window_.minimumSize();
    maximum_ = window_.maximumSize();
    window_.setMinimumSize(QSize(0, 0));
    window_.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }

  void Release() {
    held_ = false;
    window_.setMinimumSize(minimum_);
    window_.setMaximumSize(maximum_);
    // A window without a fixed size may be left at the compositor's size.
    if (window_.size() != ownSize_) window_.resize(ownSize_);
    for (const std::function<void()>& resize : std::exchange(pending_, {})) resize();
  }

  QWindow& window_;
  bool held_ = false;
  bool leaveAfterFrame_ = false;
  QSize ownSize_;  // the size the window last had of its own, kept while held
  QSize minimum_;
  QSize maximum_;
  std::vector<std::function<void()>> pending_;
};

// Gives each top-level window its keeper when it is first shown, before any click on its
// title bar can reach it.
class KeeperForEveryWindow final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWindowType()) {
      auto* window = static_cast<QWindow*>(watched);
      if (window->isTopLevel() && window->type() != Qt::Popup && window->type() != Qt::ToolTip &&
          window->findChild<NormalStateKeeper*>(QString(), Qt::FindDirectChildrenOnly) ==
              nullptr) {
        new NormalStateKeeper(*window);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void KeepWindowsNormal() {
  if (!OnWayland()) return;
  static KeeperForEveryWindow* const keeper = [] {
    auto* filter = new KeeperForEveryWindow(qApp);
    qApp->installEventFilter(filter);
    return filter;
  }();
  Q_UNUSED(keeper);
}

bool DeferWhileHeld(QWidget& window, std::function<void()> resize) {
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) return false;
  auto* keeper = handle->findChild<NormalStateKeeper*>(QString(), Qt::FindDirectChildrenOnly);
  if (keeper == nullptr || !keeper->Held()) return false;
  keeper->RunWhenNormal(std::move(resize));
  return true;
}

}  // namespace brisolt
