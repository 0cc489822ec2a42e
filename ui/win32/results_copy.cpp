/*
 * Puts the results pane's selected lines on the clipboard, choosing by their size. TextBytes
 * measures the rows without reading past kMostCopiedBytes. Up to a megabyte is decoded and copied
 * at once; up to the limit, a thread decodes into a Shared that it holds with the object, posts
 * done, and Finish then copies the text. Past the limit, the output file goes on the clipboard as
 * a file drop. Stop sets the shared flag and joins, and each new Copy calls it first.
 */
#include "ui/win32/results_copy.h"

#include <shlobj.h>

#include <cstring>

#include "conversion/shown_line.h"

namespace brisolt {
namespace {

// Up to this many bytes, Copy decodes the text on the calling thread.
constexpr std::uint64_t kCopiedAtOnceBytes = 1'000'000;  // copied faster than a frame or two

// The bytes the rows take with a line end each, counted only until past limit.
std::uint64_t TextBytes(const ResultsList& results, const ResultsCopy::Rows& rows,
                        std::uint64_t limit) {
  std::uint64_t bytes = 0;
  for (const auto& [first, last] : rows) {
    if (bytes > limit) break;
    // Passing limit - bytes lets LinesSize stop counting early, and each line adds 2 for CR LF:
    // rows {3, 5} add 6. The loop only breaks once bytes is past the limit, so a result over the
    // limit is how Copy picks the file path.
    bytes += results.LinesSize(first, last, limit - bytes) + 2 * (last - first + 1);
  }
  return bytes;
}

// Each line whole, decoded as the pane decodes it, and CR LF after it as Windows text has it.
std::wstring Text(const ResultsList& results, const ResultsCopy::Rows& rows, std::uint64_t bytes,
                  const std::atomic<bool>& stop) {
  std::wstring text;
  text.reserve(static_cast<std::size_t>(bytes));
  for (const auto& [first, last] : rows) {
    results.ForEach(first, last, [&](std::string_view line) {
      const ShownLine shown = ShownResultLine(line, line.size());
      const int size = static_cast<int>(shown.bytes.size());
      const UINT codePage = shown.utf8 ? CP_UTF8 : 1250U;
      // The first call only measures the wide length; the second decodes into the newly resized
      // tail.
      const int length = MultiByteToWideChar(codePage, 0, shown.bytes.data(), size, nullptr, 0);
      const std::size_t at = text.size();
      text.resize(at + static_cast<std::size_t>(length));
      MultiByteToWideChar(codePage, 0, shown.bytes.data(), size, text.data() + at, length);
      text += L"\r\n";
      return !stop;
    });
  }
  return text;
}

HGLOBAL Global(const void* data, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  std::memcpy(GlobalLock(memory), data, size);
  GlobalUnlock(memory);
  return memory;
}

// Each format handed over to the clipboard, which then owns it.
struct Format {
  UINT format;
  HGLOBAL data;
};

bool PutOnClipboard(HWND window, std::initializer_list<Format> formats) {
  // The loop still runs when the clipboard did not open, so that every handle is freed.
  bool put = OpenClipboard(window) != FALSE && EmptyClipboard() != FALSE;
  for (const Format& format : formats) {
    if (put && format.data != nullptr && SetClipboardData(format.format, format.data) != nullptr) {
      continue;
    }
    // The clipboard owns a handle only after SetClipboardData succeeds, so any handle it did not
    // take is freed here.
    if (format.data != nullptr) GlobalFree(format.data);
    put = false;
  }
  CloseClipboard();
  return put;
}

HGLOBAL UnicodeText(const std::wstring& text) {
  // Plus one for the terminating null.
  return Global(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// The file as Explorer copies one: pasted in a folder, it is copied there.
bool PutFileOnClipboard(HWND window, const std::wstring& path) {
  // DROPFILES is followed by the path and two nulls, which end the file list; the zero-filled
  // vector already supplies them.
  std::vector<unsigned char> drop(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
  auto* files = reinterpret_cast<DROPFILES*>(drop.data());
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(drop.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
  const DWORD effect = DROPEFFECT_COPY;
  return PutOnClipboard(
      window, {{CF_HDROP, Global(drop.data(), drop.size())},
               {RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT), Global(&effect, sizeof effect)},
               {CF_UNICODETEXT, UnicodeText(path)}});
}

}  // namespace

std::wstring ResultsCopy::Copy(HWND window, UINT done, const ResultsList& results,
                               const Rows& rows, const std::wstring& outputFile) {
  if (rows.empty()) return {};
  // Joins any earlier thread, since assigning to a joinable std::thread would terminate.
  Stop();
  const std::uint64_t bytes = TextBytes(results, rows, kMostCopiedBytes);
  if (bytes > kMostCopiedBytes) {
    const DWORD attributes =
        outputFile.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(outputFile.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return L"More than 16 MB selected, and no output file holds the lines: nothing was copied";
    }
    if (!PutFileOnClipboard(window, outputFile)) return L"The clipboard could not be opened";
    return L"More than 16 MB selected: the output file \u201c" + outputFile +
           L"\u201d is on the clipboard instead";
  }
  // Each copy gets a fresh Shared, so a stopped thread's flag and text never reach a later copy.
  shared_ = std::make_shared<Shared>();
  if (bytes <= kCopiedAtOnceBytes) {
    if (!PutOnClipboard(window, {{CF_UNICODETEXT, UnicodeText(Text(results, rows, bytes, shared_->stop))}})) {
      return L"The clipboard could not be opened";
    }
    return {};
  }
  // The list stays as it is until the next run or listing, which stops this copy first.
  thread_ = std::thread([&results, rows, bytes, shared = shared_, window, done] {
    shared->text = Text(results, rows, bytes, shared->stop);
    // A stopped copy posts nothing, so Finish is never asked for it.
    if (!shared->stop) PostMessageW(window, done, 0, 0);
  });
  return {};
}

void ResultsCopy::Finish(HWND window) {
  if (!thread_.joinable()) return;
  thread_.join();
  // The join makes the thread's text visible here; a copy stopped meanwhile is dropped.
  if (!shared_->stop) PutOnClipboard(window, {{CF_UNICODETEXT, UnicodeText(shared_->text)}});
  shared_.reset();
}

void ResultsCopy::Stop() {
  if (shared_) shared_->stop = true;
  if (thread_.joinable()) thread_.join();
  shared_.reset();
}

}  // namespace brisolt
