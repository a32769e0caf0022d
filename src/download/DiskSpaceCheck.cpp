#include "download/DiskSpaceCheck.h"

#include "download/TransferFailure.h"

namespace {

constexpr const char* kNotEnoughSpace = "Not enough disk space: content length: ";
constexpr const char* kNotEnoughSpaceFree = ", free: ";

}  // namespace

void CheckDiskSpace(const platform::System& system, const std::wstring& targetPath,
                    std::optional<std::uint32_t> contentLength) {
    if (!contentLength) return;
    const std::size_t separator = targetPath.find_last_of(L"/\\");
    if (separator == std::wstring::npos) return;
    // The folder itself names its volume on both platforms, a mounted one included. It keeps
    // its closing separator, which Windows needs for a drive's root and a network share.
    const std::wstring folder = targetPath.substr(0, separator + 1);
    std::uint64_t free = 0;
    std::uint32_t error = 0;
    if (!system.GetDiskFreeSpaceEx(folder, free, error)) return;
    if (*contentLength <= free) return;
    throw TransferFailure(kNotEnoughSpace + std::to_string(*contentLength) + kNotEnoughSpaceFree +
                          std::to_string(free));
}
