#include "common/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumo {
namespace {

Error system_error() { return Error{std::strerror(errno), {}}; }

// How a UTF-8 sequence starting at text[i] reads: `length` bytes when it is
// well-formed, else 0 with `valid_prefix` the bytes that could still have
// begun one (at least 1), which are replaced as one unit.
struct Utf8Sequence {
    std::size_t length;
    std::size_t valid_prefix;
};

Utf8Sequence read_utf8_sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {0, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const bool fits = i + k < text.size() &&
                          (k == 1 ? byte(i + 1) >= low && byte(i + 1) <= high : (byte(i + k) & 0xC0) == 0x80);
        if (!fits) return {0, k};
    }
    return {length, length};
}

// Why a file of this kind is not read; null for a regular file or a FIFO.
const char* unread_kind(mode_t mode) {
    if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    return "not a regular file or a FIFO";
}

Error too_large(std::size_t limit) {
    constexpr std::size_t kMiB = std::size_t{1} << 20, kGiB = std::size_t{1} << 30;
    const std::string size = limit % kGiB == 0   ? std::to_string(limit / kGiB) + " GiB"
                             : limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB"
                                                 : std::to_string(limit) + " bytes";
    return Error{"file is larger than " + size, {}};
}

// Why an output of this kind is refused; null for a regular file, a FIFO or
// a character device.
const char* refused_output(mode_t mode) {
    if (S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode)) return nullptr;
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    return "not a regular file, a FIFO or a character device";
}

// Whether a write to `target` goes to it directly instead of replacing it.
bool written_in_place(const std::string& target) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
}

// Appends everything `fd` gives to `content`; false on a read error (errno
// set) or once `content` holds more than `limit` bytes.
bool read_all(int fd, std::string& content, std::size_t limit) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > limit) return false;
    }
}

// false on a write error, errno set.
bool write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno != EINTR) return false;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a write to `path` replaces: the one a link at `path` names, else `path`.
std::string write_target(const std::string& path) {
    struct stat info {};
    char resolved[PATH_MAX];
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// The process that made `file` when it is a temporary file of this program
// for the output `name` (".{name}.{pid}-{count}.tmp"); 0 when it is not one.
pid_t temporary_owner(std::string_view file, std::string_view name) {
    const std::string lead = "." + std::string(name) + ".";
    if (!file.starts_with(lead) || !file.ends_with(".tmp")) return 0;
    const std::string_view middle = file.substr(lead.size(), file.size() - lead.size() - 4);
    const std::size_t dash = middle.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return 0;
    return static_cast<pid_t>(std::stol(std::string(middle.substr(0, dash))));
}

// Removes the temporary files that writers of `name` left in `folder` when
// they were killed. A writer holds a lock on its file for as long as it
// writes, and the file names the writer's process: a file nobody holds whose
// process is gone is left over. (Its process may have been locked out for the
// moment between making the file and locking it, never longer.)
void remove_left_over(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporary_owner(entry->d_name, name);
        if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string file = folder + entry->d_name;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new, hidden file in the folder of `target` (with the mode of an existing
// `target`), locked while it is open; its name goes to `name`. -1 with errno
// set when none could be made.
int create_beside(const std::string& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = target.substr(0, base);
    remove_left_over(folder, std::string_view(target).substr(base));
    const std::string stem = folder + "." + target.substr(base) + "." + std::to_string(::getpid()) + "-";
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            if (replaces) ::fchmod(fd, existing.st_mode & 07777);
        }
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::size_t find_invalid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
#if defined(__SSE2__)
        // Fastest path: sixty-four ASCII bytes at a time.
        if (i + 64 <= text.size()) {
            const auto* block = reinterpret_cast<const __m128i*>(text.data() + i);
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                                             _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
            if (_mm_movemask_epi8(any) == 0) {
                i += 64;
                continue;
            }
        }
#endif
        // Fast path: eight ASCII bytes at a time.
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Sequence sequence = read_utf8_sequence(text, i);
        if (sequence.length == 0) return i;
        i += sequence.length;
    }
    return std::string_view::npos;
}

std::string to_valid_utf8(std::string_view text) {
    std::size_t bad = find_invalid_utf8(text);
    if (bad == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t kept = 0;
    while (bad != std::string_view::npos) {
        out.append(text.substr(kept, bad - kept));
        out.append("\xEF\xBF\xBD");
        kept = bad + read_utf8_sequence(text, bad).valid_prefix;
        const std::size_t next = find_invalid_utf8(text.substr(kept));
        bad = next == std::string_view::npos ? next : kept + next;
    }
    out.append(text.substr(kept));
    return out;
}

Utf8Char decode_utf8(std::string_view text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = read_utf8_sequence(text, 0).length;
    if (length == 0) return {};
    char32_t code_point = lead & (0x7F >> length);  // the lead's payload bits
    for (std::size_t k = 1; k < length; ++k) code_point = (code_point << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    return {code_point, length};
}

Error not_utf8_error(std::size_t offset) {
    return Error{"file is not valid UTF-8 (invalid byte at offset " + std::to_string(offset) + ")", {}};
}

Result<std::string> read_utf8_file(const std::string& path, std::size_t limit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return system_error();
    if (const char* refused = unread_kind(info.st_mode)) return Error{refused, {}};
    const bool regular = S_ISREG(info.st_mode);
    if (!regular) limit = std::min(limit, kFifoInputLimit);
    if (regular && static_cast<std::uintmax_t>(info.st_size) > limit) return too_large(limit);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return system_error();
    std::string content;
    if (regular) content.reserve(static_cast<std::size_t>(info.st_size));
    const bool whole = read_all(fd, content, limit);
    const int read_error = errno;
    ::close(fd);
    if (content.size() > limit) return too_large(limit);
    if (!whole) return Error{std::strerror(read_error), {}};
    const std::size_t bad = find_invalid_utf8(content);
    if (bad != std::string_view::npos) return not_utf8_error(bad);
    return content;
}

Status check_output(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;  // nothing there yet, or a failure the write tells
    if (const char* refused = refused_output(info.st_mode)) return Error{refused, {}};
    return std::nullopt;
}

Status write_file(const std::string& path, std::string_view content) {
    FileWriter file(path);
    file.append(content);
    return file.finish();
}

FileWriter::FileWriter(std::string path) : path_(write_target(path)) {}

FileWriter::~FileWriter() {
    if (!done_) abandon();
}

void FileWriter::open() {
    if (written_in_place(path_)) fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    else fd_ = create_beside(path_, temporary_);
}

void FileWriter::append(std::string_view piece) {
    if (failure_ || done_) return;
    if (fd_ < 0) open();
    if (fd_ < 0 || !write_all(fd_, piece)) failure_ = system_error();
}

Status FileWriter::finish() {
    if (done_) return failure_;
    append({});  // an empty text still makes its file
    const bool replaces = !temporary_.empty();
    if (!failure_ && replaces && ::fsync(fd_) != 0) failure_ = system_error();
    if (fd_ >= 0 && ::close(fd_) != 0 && !failure_) failure_ = system_error();
    fd_ = -1;
    if (!failure_ && replaces && ::rename(temporary_.c_str(), path_.c_str()) != 0) failure_ = system_error();
    if (failure_) abandon();
    done_ = true;
    return failure_;
}

void FileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace lumo
