/*
 * Converts between the system's error codes and the kinds the library acts on, using the
 * platform's table, and words each error for messages.
 */
#include "conversion/os_error.h"

namespace brisolt {
namespace {

// Scans the table in order and returns the first row with code; null makes FromCode treat the code
// as Other.
const OsErrorCode* RowOf(int code) {
  const OsErrorCodes& table = SystemErrorCodes();
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.codes[i].code == code) return &table.codes[i];
  }
  return nullptr;
}

// Returns the first code listed for kind; a kind missing from the table takes Other's code, and 0
// if Other is missing too, which ends the recursion.
int CodeOf(OsErrorKind kind) {
  const OsErrorCodes& table = SystemErrorCodes();
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.codes[i].kind == kind) return table.codes[i].code;
  }
  return kind == OsErrorKind::Other ? 0 : CodeOf(OsErrorKind::Other);
}

}  // namespace

OsError OsError::Of(OsErrorKind kind) { return OsError(CodeOf(kind), kind); }

OsError OsError::Last() { return FromCode(LastSystemErrorCode()); }

OsError OsError::FromCode(int code) {
  const OsErrorCode* row = RowOf(code);
  return OsError(code, row != nullptr ? row->kind : OsErrorKind::Other);
}

// Where the system has no words for a code (wine), those of the table, else its number.
std::string OsError::Text() const {
  std::string text = SystemErrorWords(code_);
  if (text.empty()) {
    const OsErrorCode* row = RowOf(code_);
    // A row without words still falls back to unnamed followed by the number, e.g. code 5 gives
    // unnamed then "5".
    text = row != nullptr && row->words != nullptr
               ? row->words
               : SystemErrorCodes().unnamed + std::to_string(code_);
  }
  return text;
}

}  // namespace brisolt
