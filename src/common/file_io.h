#pragma once
// Whole-file reading and writing with errors as values.
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/http_limits.h"

namespace lumo {

// The largest file read_utf8_file reads.
inline constexpr std::size_t kInputLimit = std::size_t{2} << 30;
// The most it reads from a FIFO, whose size is not known before it is read:
// as much as a request body to the live server.
inline constexpr std::size_t kFifoInputLimit = kRequestBodyLimit;

// Reads the whole file and checks that it is UTF-8. Only a regular file or a
// FIFO is read, and none larger than `limit` bytes (a FIFO: kFifoInputLimit
// at most). The error is the bare system (or encoding) message; callers add
// what they were doing.
Result<std::string> read_utf8_file(const std::string& path, std::size_t limit = kInputLimit);

// Whether `path` (links followed) can take an output, told before anything
// is read: a regular file or nothing yet (replaced), a FIFO or a character
// device (written to). A folder or any other kind is refused with the reason.
Status check_output(const std::string& path);

// Writes `content` to `path`. A regular file (or the file a link at `path`
// names) is replaced: the text goes to a new file in its folder, which is
// then renamed to that name, so readers see the old file or the whole new
// one, and a failed write leaves the old file as it was. A FIFO or a
// character device is opened and written to, never replaced.
Status write_file(const std::string& path, std::string_view content);

// A file whose text is handed over in pieces, with write_file's guarantees:
// for a file that is replaced, the pieces go to a new file beside it (made
// with the first piece), and finish() renames it to that name. Until then,
// when a step fails, and when the writer goes without finishing, readers see
// the old file and the new one is removed. Making the new file also removes
// the ones that writers of this program left beside it when they were killed
// before they could. A FIFO or a device takes the pieces as they come. A
// failure is kept and told by finish().
class FileWriter {
public:
    explicit FileWriter(std::string path);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();

    void append(std::string_view piece);
    Status finish();

private:
    void open();
    void abandon();

    std::string path_;
    std::string temporary_;  // empty while writing to the output itself
    int fd_ = -1;
    Status failure_;
    bool done_ = false;
};

// Whether both paths name one existing file (the same device and inode,
// links followed).
bool same_file(const std::string& a, const std::string& b);

// The error of a text that breaks UTF-8 at `offset`.
Error not_utf8_error(std::size_t offset);

// The offset of the first byte that breaks UTF-8, or npos when the text is valid.
std::size_t find_invalid_utf8(std::string_view text);

// `text` with every maximal ill-formed UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// The character that a UTF-8 sequence at the start of `text` encodes and the
// sequence's length in bytes; length 0 when no valid sequence starts there.
struct Utf8Char {
    char32_t code_point = 0;
    std::size_t length = 0;
};
Utf8Char decode_utf8(std::string_view text);

}  // namespace lumo
