#pragma once
// A board file's text without a copy: a regular file up to read_utf8_file's
// limit is mapped into memory (its pages come straight from the system's
// file cache); anything else (a pipe, an empty or too large file, a system
// without mapping) goes to read_utf8_file, with its checks and errors.
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"

namespace lumo {

struct FileText {
    std::shared_ptr<const void> owner;  // keeps the mapping or the read text alive; copies share it
    std::string_view text;
};

// The file's whole text, checked to be UTF-8, with the errors of read_utf8_file.
// A mapped file must not be cut shorter while the text is in use.
Result<FileText> map_utf8_file(const std::string& path);

}  // namespace lumo
