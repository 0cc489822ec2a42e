#include "ui/start_options.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brisolt_version.h"
#include "conversion/io_error.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

constexpr int kBadStart = 2;

constexpr char kUsage[] =
    "Usage: brisolt [DIRECTORY]\n"
    "Shows the Brisolt window, which converts the \".aqd\" files of DIRECTORY (default: the\n"
    "current directory) into one output file. brisolt-convert does the same without a\n"
    "window.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 after its Exit button, 2 when it cannot\n"
    "start (a folder that cannot be entered, an unknown option, no display).\n";

int Complain(const std::string& message) {
  std::fprintf(stderr, "brisolt: %s\n", message.c_str());
  return kBadStart;
}

// 0 when a stream socket at address answers, else the error.
int ConnectError(const sockaddr* address, socklen_t size, int family) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int error = ::connect(fd, address, size) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

int ConnectLocal(const std::string& path, bool abstract) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof address.sun_path) return ENAMETOOLONG;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                           (abstract ? 0 : 1));
  return ConnectError(reinterpret_cast<const sockaddr*>(&address), size, AF_UNIX);
}

int ConnectTcp(const std::string& host, int port) {
  addrinfo hints = {};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return EHOSTUNREACH;
  }
  int error = ECONNREFUSED;
  for (const addrinfo* at = found; at != nullptr && error != 0; at = at->ai_next) {
    error = ConnectError(at->ai_addr, at->ai_addrlen, at->ai_family);
  }
  ::freeaddrinfo(found);
  return error;
}

// An X display "[host]:N[.S]": the server's socket, local or over TCP.
int ReachX(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return EINVAL;
  const std::string host = display.substr(0, colon);
  const int number = std::atoi(display.c_str() + colon + 1);
  if (host.empty() || host == "unix") {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const int error = ConnectLocal(socket, false);
    return error == 0 ? 0 : ConnectLocal(socket, true) == 0 ? 0 : error;
  }
  return ConnectTcp(host, 6000 + number);
}

int ReachWayland(const std::string& display) {
  if (!display.empty() && display.front() == '/') return ConnectLocal(display, false);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return ENOENT;
  return ConnectLocal(std::string(runtime) + "/" + display, false);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

StartOptions ParseStartOptions(int argc, char** argv) {
  StartOptions options;
  // Read as Latin-1, which keeps every byte: a DIRECTORY that is not UTF-8 goes to chdir as
  // it came.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  QCommandLineParser parser;
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("DIRECTORY"), QString(),
                               QStringLiteral("[DIRECTORY]"));
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    std::string problem = parser.errorText().toStdString();
    if (!unknown.isEmpty()) {
      const QString& name = unknown.front();
      problem = "unknown option \"" + std::string(name.size() == 1 ? "-" : "--") +
                ShownName(name.toLatin1().toStdString()) + "\"";
    }
    options.endWith = Complain(problem + " (see brisolt --help)");
    return options;
  }
  if (parser.isSet(help)) {
    std::fputs(kUsage, stdout);
    options.endWith = std::fflush(stdout) == 0 ? 0 : kBadStart;
    return options;
  }
  if (parser.isSet(version)) {
    std::printf("brisolt %s\n", version::kVersionText);
    options.endWith = std::fflush(stdout) == 0 ? 0 : kBadStart;
    return options;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) {
    options.endWith = Complain("more than one directory given (see brisolt --help)");
    return options;
  }
  if (positional.size() == 1) {
    const std::string name = positional.front().toLatin1().toStdString();
    // The window lists the folder and converts there: it must be searchable and readable.
    if (::chdir(name.c_str()) != 0 || ::access(".", R_OK | X_OK) != 0) {
      options.endWith = Complain(ShownMessage(IoError("open the directory", name, errno)));
      return options;
    }
    options.directory = name;
  }
  return options;
}

std::optional<std::string> DisplayProblem() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string x = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  // Platforms without a display server (offscreen, vnc) need no check.
  const bool wantsX = platform.empty() || platform.rfind("xcb", 0) == 0;
  const bool wantsWayland = platform.empty() || platform.rfind("wayland", 0) == 0;
  if (!wantsX && !wantsWayland) return std::nullopt;
  if (x.empty() && wayland.empty()) {
    return std::string(
        "No display: DISPLAY and WAYLAND_DISPLAY are not set "
        "(brisolt-convert converts without a window)");
  }
  int error = 0;
  if (wantsWayland && !wayland.empty()) {
    error = ReachWayland(wayland);
    if (error == 0) return std::nullopt;
  }
  if (wantsX && !x.empty()) {
    error = ReachX(x);
    if (error == 0) return std::nullopt;
    return IoError("open the display", x, error).what();
  }
  return IoError("open the display", wayland, error).what();
}

}  // namespace brisolt
