#pragma once
// Whole-file reading and writing with errors as values.
#include <string>
#include <string_view>

#include "common/error.h"

namespace lumo {

// The largest file read_utf8_file reads.
inline constexpr std::size_t kInputLimit = std::size_t{2} << 30;

// Reads the whole file and checks that it is UTF-8. Only a regular file or a
// FIFO is read, and none larger than `limit` bytes. The error is the bare
// system (or encoding) message; callers add what they were doing.
Result<std::string> read_utf8_file(const std::string& path, std::size_t limit = kInputLimit);

// Writes `content` to a new file in the folder of `path` (of the file a link
// at `path` names), then renames it to that name: readers see the old file or
// the whole new one, and a failed write leaves the old file as it was.
Status write_file(const std::string& path, std::string_view content);

// Whether both paths name one existing file (the same device and inode,
// links followed).
bool same_file(const std::string& a, const std::string& b);

// The offset of the first byte that breaks UTF-8, or npos when the text is valid.
std::size_t find_invalid_utf8(std::string_view text);

// `text` with every maximal ill-formed UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace lumo
