/*
 * Creates a folder with a unique name through mkdtemp and ties its deletion to the lifetime of the
 * returned object.
 */
#include "common/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace lumo {

TempFolder::~TempFolder() {
    std::error_code ignored;
    // An empty path means no folder was made; a removal error is dropped because a destructor must
    // not throw.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

Result<std::unique_ptr<TempFolder>> make_temp_folder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return Error{"make a temporary folder", {ec.message()}};
    std::string name = (base / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X in place, so the final path exists only after this call.
    if (!mkdtemp(name.data())) return Error{"make a temporary folder", {std::strerror(errno)}};
    auto folder = std::make_unique<TempFolder>();
    folder->path = name;
    return folder;
}

}  // namespace lumo
