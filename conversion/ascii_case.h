#pragma once

namespace brisolt {

// ASCII uppercasing of one byte: only the bytes a to z change; every other byte, 0x80 to
// 0xFF and NUL included, is kept.
inline unsigned char UppercaseAsciiByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

}  // namespace brisolt
