#pragma once
// The data file rules written out plainly, byte by byte, for the fuzz targets to check the
// program's faster forms against.

#include <string>
#include <vector>

namespace brisolt::plain {

// Substring with a 1-based start: below 1 counts as 1, past the end or a negative count
// gives nothing, a count past the end is cut there.
inline std::string Substring(const std::string& s, long start, long count) {
  const long length = static_cast<long>(s.size());
  if (length == 0 || count < 0) return "";
  if (start < 1) start = 1;
  if (start > length) return "";
  std::string piece;
  for (long p = start; p <= length && p < start + count; ++p)
    piece += s[static_cast<std::size_t>(p - 1)];
  return piece;
}

inline std::string Uppercase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

inline unsigned long CountMissingValues(const std::string& line) {
  unsigned long count = 0;
  for (long p = 1; p <= static_cast<long>(line.size()); ++p) {
    if (Substring(line, p, 3) == "N/A") ++count;
  }
  return count;
}

inline std::string ConvertRecord(const std::string& line) {
  long c[10] = {};
  int k = 1;
  for (long p = 1; p <= static_cast<long>(line.size()) && k <= 9; ++p) {
    if (line[static_cast<std::size_t>(p - 1)] == ',') c[k++] = p;
  }
  const long len = static_cast<long>(line.size());
  std::string f10 = Substring(line, c[9] + 1, len - c[9]);
  if (f10 == "N/A") f10 = "0";
  return Substring(line, 2, c[1] - 3) + ",D," + Substring(line, c[3] + 2, c[4] - c[3] - 3) + "," +
         Substring(line, c[6] + 1, c[7] - c[6] - 1) + "," +
         Substring(line, c[7] + 1, c[8] - c[7] - 1) + "," +
         Substring(line, c[8] + 1, c[9] - c[8] - 1) + "," +
         Substring(line, c[2] + 1, c[3] - c[2] - 1) + "," + f10;
}

// The lines of a file as the reading loop gets them: read, then test the end of the data.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::string data;
  for (char b : bytes) {
    if (b == '\x1a') break;
    data += b;
  }
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (;;) {
    std::string line;
    while (pos < data.size() && data[pos] != '\r') line += data[pos++];
    lines.push_back(line);
    if (pos == data.size()) break;
    ++pos;  // the CR
    if (pos < data.size() && data[pos] == '\n') ++pos;
    if (pos == data.size()) break;
  }
  return lines;
}

// The result lines of one file that passes the first-record check.
inline std::vector<std::string> Results(const std::vector<std::string>& lines) {
  std::vector<std::string> results;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size() && lines.size() > 1;
    if (last || CountMissingValues(lines[i]) < 2)
      results.push_back(Uppercase(ConvertRecord(lines[i])));
  }
  return results;
}

}  // namespace brisolt::plain
