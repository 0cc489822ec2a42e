/*
 * Gives each test its own directory under the system's temporary directory with a random name,
 * open to the owner alone, and removes it with all its contents when the TempDir is destroyed.
 * Write, Read, Exists and Listing work on names inside that directory through PathOf, so tests
 * never build paths by hand.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace brisolt::testing {

TempDir::TempDir() {
  // Seeded once and shared by every TempDir in the process, so later directories do not repeat the
  // names of earlier ones.
  static std::mt19937_64 generator{std::random_device{}()};
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  // create_directory returns false when the name is already taken, so a clash just tries another
  // name; after 100 clashes the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        parent / ("brisolt-test-" + std::to_string(generator() % 1000000000));
    // Made by this call or not at all, as mkdtemp does, and for the user alone.
    if (std::filesystem::create_directory(candidate)) {
      // Setting owner_all replaces every other permission bit, so the group and others get no
      // access.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added back first, so that a test which took them away from the directory
  // does not stop remove_all; both calls use error codes, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  // trunc replaces any earlier content, and binary mode keeps "\r\n" as written.
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write test file " + std::string(name));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + std::string(name));
  // Reads the whole file byte for byte.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(std::string_view name) const {
  std::error_code ignored;
  // symlink_status looks at a link itself, so a dangling link counts as existing.
  return std::filesystem::symlink_status(PathOf(name), ignored).type() !=
         std::filesystem::file_type::not_found;
}

std::string TempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted by byte order, so a listing compares as a fixed string: upper case comes before lower
  // case, as in "AB01.aqd ZZ.AQD output.txt".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace brisolt::testing
