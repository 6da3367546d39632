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
    bool mapped = false;  // the text is a mapping of the file
};

// The file's whole text, checked to be UTF-8, with the errors of read_utf8_file.
// A mapped file must not be cut shorter while the text is in use.
Result<FileText> map_utf8_file(const std::string& path);

// Gives a mapped text's pages back to the system once it has been read: it
// stays readable (the pages come back from the file when touched), but no
// longer counts in the process's memory. A read text is left as it is.
void release_pages(const FileText& file);

}  // namespace lumo
