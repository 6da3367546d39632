#pragma once
// A private temporary folder (mode 0700, a fresh random name under the
// system's temporary directory) removed with everything in it when the
// owner goes out of scope, whichever way the work ends.
#include <filesystem>
#include <memory>
#include <string>

#include "common/error.h"

namespace lumo {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
};

// A new folder named "{prefix}XXXXXX", or the system's reason it could not be made.
Result<std::unique_ptr<TempFolder>> make_temp_folder(const std::string& prefix);

}  // namespace lumo
