#pragma once

#include <filesystem>

namespace testing_support {

// Makes `link` a link to the folder `target`: a symbolic link on Linux, a junction on Windows
// (a symbolic link where no junction can be made). False when the system cannot make one here:
// Wine makes neither.
bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes `link` a symbolic link to the file `target`, which need not exist. False when the
// system cannot make one here (Wine, Windows without the right to make links).
bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether `path` is a link itself (a symbolic link, a junction), whatever it points to.
bool IsLink(const std::filesystem::path& path);

}  // namespace testing_support
