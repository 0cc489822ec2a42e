#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisolt {

// The result lines of a run. Lines are packed into large blocks so that a million of them
// cost little more than their bytes. A list that only counts keeps no line, for runs whose
// results go to the output file alone.
class ResultsList {
 public:
  enum class Storage { KeepLines, CountOnly };

  explicit ResultsList(Storage storage = Storage::KeepLines) : storage_(storage) {}

  void Append(std::string_view line);
  void Clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Storage storage() const { return storage_; }

  // Line i, without its line end; only for a list that keeps its lines.
  std::string_view Line(std::size_t i) const { return lines_[i]; }

  // Every line followed by CR LF, as the output file holds them.
  std::string Text() const;

 private:
  Storage storage_;
  std::size_t count_ = 0;
  std::vector<std::string_view> lines_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t freeBytes_ = 0;
};

}  // namespace brisolt
