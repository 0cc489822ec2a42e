/*
 * Reads brisolt's command line and checks the display, all before any application object exists.
 * ParseStartOptions parses with QCommandLineParser and prints help or version itself. It enters
 * DIRECTORY, or a file's folder, with EnterFolder. Every refusal goes through Complain, which
 * writes to standard error and records the message in the options. ChooseWindowPlatform and
 * DisplayProblem both probe DISPLAY and WAYLAND_DISPLAY by opening and closing real connections,
 * through XProblem for X and WaylandError for Wayland.
 */
#include "ui/start_options.h"

#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QCommandLineParser>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "brisolt_version.h"
#include "conversion/conversion_error.h"
#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "conversion/standard_streams.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

// Exit status for every refused start, and also used when the help or version text cannot be
// written.
constexpr int kBadStart = 2;

constexpr char kUsage[] =
    "Usage: brisolt [DIRECTORY]\n"
    "Shows the Brisolt window, which converts the \".aqd\" files of DIRECTORY\n"
    "(default: the current directory) into one output file. brisolt-convert does\n"
    "the same without a window.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 after its Exit button, 2 when it\n"
    "cannot start (a folder that cannot be entered, an unknown option, no display).\n";

// Returns kBadStart, so a caller can record the message and the status in one expression.
int Complain(StartOptions& options, const std::string& message) {
  std::fprintf(stderr, "brisolt: %s\n", message.c_str());
  options.problem = message;
  return kBadStart;
}

// Why the X server of display does not take a connection, or nothing.
std::optional<std::string> XProblem(const std::string& display) {
  // A connection object comes back even on failure, so its error is read and it is disconnected in
  // every case before the code is turned into a message.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  switch (error) {
    case 0:
      return std::nullopt;
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "the display name is not valid";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "the X server has no such screen";
    default:
      return "the X server does not answer or refuses the connection";
  }
}

// 0 when the Wayland compositor of display takes a connection, else the error.
int WaylandError(const std::string& display) {
  // errno is cleared first, so a failure that leaves it unset is reported as ECONNREFUSED rather
  // than as a stale value.
  errno = 0;
  wl_display* connection = wl_display_connect(display.c_str());
  if (connection == nullptr) return errno != 0 ? errno : ECONNREFUSED;
  wl_display_disconnect(connection);
  return 0;
}

constexpr char kTryHelp[] = "\nTry 'brisolt --help' for more information.";

// What the parser refused, worded as brisolt-convert words it.
std::string UsageProblem(const QCommandLineParser& parser, const QStringList& arguments) {
  // Only the first unknown name is reported. A one-letter name gets one dash (-x) and a longer one
  // two (--frob). The name is read back as Latin-1, so ShownName sees the original bytes.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const QString& name = unknown.front();
    return "unknown option \"" + std::string(name.size() == 1 ? "-" : "--") +
           ShownName(name.toLatin1().toStdString()) + "\"" + kTryHelp;
  }
  // Otherwise the one other refusal: a value given to --help or --version.
  for (const QString& argument : arguments.mid(1)) {
    // After "--" every argument is positional, so an '=' there is not an option value.
    if (argument == QLatin1String("--")) break;
    // For example, --help=yes yields: option "--help" takes no value.
    if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
      return "option \"" +
             ShownName(argument.section(QLatin1Char('='), 0, 0).toLatin1().toStdString()) +
             "\" takes no value" + kTryHelp;
    }
  }
  // Any other refusal keeps the parser's own wording.
  return parser.errorText().toStdString() + kTryHelp;
}

// An unset variable reads as empty, so callers treat unset and empty alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Standard output was closed at start: what went there reached no one.
bool WrittenToNothing() { return ClosedAtStart(StandardStream::Output); }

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
    options.endWith = Complain(options, UsageProblem(parser, arguments));
    return options;
  }
  if (parser.isSet(help)) {
    std::fputs(kUsage, stdout);
    // Help counts as shown only if the flush succeeds and standard output was open at start;
    // otherwise the status is 2.
    options.endWith = std::fflush(stdout) == 0 && !WrittenToNothing() ? 0 : kBadStart;
    return options;
  }
  if (parser.isSet(version)) {
    std::printf("brisolt %s\n", version::kVersionText);
    options.endWith = std::fflush(stdout) == 0 && !WrittenToNothing() ? 0 : kBadStart;
    return options;
  }
  const QStringList positional = parser.positionalArguments();
  // For example, "brisolt a b" is refused before any folder is entered.
  if (positional.size() > 1) {
    options.endWith = Complain(options, std::string("more than one directory given") + kTryHelp);
    return options;
  }
  if (positional.size() == 1) {
    std::string name = positional.front().toLatin1().toStdString();
    // A file means its folder, as a dropped file does ("Open With" on an ".aqd" file).
    FileInfo info;
    // When the path can be looked at and is not a directory, its folder is used instead, so
    // dir/x.aqd becomes dir. When the look fails, the name is kept and EnterFolder reports the
    // error.
    if (!LookAt(name, info) && info.type != FileType::Directory) name = FolderOfPath(name);
    // The window lists the folder and converts there: it must be searchable and readable.
    OsError error = EnterFolder(name);
    // Entering needs only search right, so read and search rights are both checked on "." once
    // inside; the error then comes from OsError::Last.
    if (!error && ::access(".", R_OK | X_OK) != 0) error = OsError::Last();
    if (error) {
      options.endWith = Complain(options, ShownMessage(IoError("open the directory", name, error)));
      return options;
    }
    // Stored as bytes, after a file name has been replaced by its folder.
    options.directory = name;
  }
  return options;
}

bool ChooseWindowPlatform() {
  // A platform already set by the session or the user is left alone, and the function reports that
  // it chose none.
  if (!Environment("QT_QPA_PLATFORM").empty()) return false;
  const std::string x = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  const char* platform = nullptr;
  // X wins whenever its server answers, even when WAYLAND_DISPLAY is also set.
  if (!x.empty() && !XProblem(x)) {
    platform = "xcb";
  } else if (!wayland.empty() && WaylandError(wayland) == 0) {
    platform = "wayland";
  }
  // Returns false when neither display answers or setenv fails, and QT_QPA_PLATFORM then stays
  // unset.
  return platform != nullptr && ::setenv("QT_QPA_PLATFORM", platform, 1) == 0;
}

std::optional<std::string> DisplayProblem() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string x = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  // Platforms without a display server (offscreen, vnc) need no check.
  const bool wantsX = platform.empty() || platform.rfind("xcb", 0) == 0;
  const bool wantsWayland = platform.empty() || platform.rfind("wayland", 0) == 0;
  if (!wantsX && !wantsWayland) return std::nullopt;
  // Reached only for platforms that need a server; with both variables unset there is no display
  // at all.
  if (x.empty() && wayland.empty()) {
    return std::string(
        "No display: DISPLAY and WAYLAND_DISPLAY are not set "
        "(brisolt-convert converts without a window)");
  }
  int waylandError = 0;
  // Wayland is tried first here, and its error is kept for the final message in case X cannot be
  // tried.
  if (wantsWayland && !wayland.empty()) {
    waylandError = WaylandError(wayland);
    if (waylandError == 0) return std::nullopt;
  }
  if (wantsX && !x.empty()) {
    const std::optional<std::string> problem = XProblem(x);
    if (!problem) return std::nullopt;
    return ConversionError({"Cannot open the display ", Named{x}, ": ", *problem}).what();
  }
  // Reached when X was not wanted or DISPLAY is unset; the message names the WAYLAND_DISPLAY
  // value.
  return IoError("open the display", wayland, waylandError).what();
}

}  // namespace brisolt
