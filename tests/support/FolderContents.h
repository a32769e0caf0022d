#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Every file and folder below `folder`, as sorted generic paths relative to it.
std::vector<std::string> FolderContents(const std::filesystem::path& folder);

}  // namespace testing_support
