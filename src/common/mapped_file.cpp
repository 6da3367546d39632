#include "common/mapped_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_io.h"

namespace lumo {
namespace {

// The whole regular file mapped read-only, or nothing when it is not one or
// cannot be mapped. Anything else is never opened here: opening a pipe and
// closing it again would lose what its writer had sent before the reader
// that follows opens it, and could leave that reader waiting for ever.
std::optional<FileText> map_regular_file(const std::string& path) {
    struct stat kind {};
    if (::stat(path.c_str(), &kind) != 0 || !S_ISREG(kind.st_mode)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    void* start = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) <= kInputLimit) {
        size = static_cast<std::size_t>(info.st_size);
        start = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    ::close(fd);
    if (start == MAP_FAILED) return std::nullopt;
    std::shared_ptr<const void> owner(start, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    return FileText{std::move(owner), std::string_view(static_cast<const char*>(start), size), true};
}

}  // namespace

Result<FileText> map_utf8_file(const std::string& path) {
    if (auto mapped = map_regular_file(path)) {
        const std::size_t bad = find_invalid_utf8(mapped->text);
        if (bad != std::string_view::npos) return not_utf8_error(bad);
        return std::move(*mapped);
    }
    auto read = read_utf8_file(path);
    if (!read.ok()) return read.error();
    auto text = std::make_shared<const std::string>(std::move(read.value()));
    return FileText{text, *text};
}

void release_pages(const FileText& file) {
    if (file.mapped) ::madvise(const_cast<char*>(file.text.data()), file.text.size(), MADV_DONTNEED);
}

}  // namespace lumo
