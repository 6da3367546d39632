#include "common/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Error not_utf8_error(std::size_t offset) {
    return Error{"file is not valid UTF-8 (invalid byte at offset " + std::to_string(offset) + ")", {}};
}

Result<std::string> read_utf8_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return system_error();
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Error error = system_error();
            ::close(fd);
            return error;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t bad = find_invalid_utf8(content);
    if (bad != std::string_view::npos) return not_utf8_error(bad);
    return content;
}

Status write_file(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return system_error();
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Error error = system_error();
            ::close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return system_error();
    return std::nullopt;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace lumo
