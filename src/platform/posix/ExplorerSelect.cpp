#include "platform/posix/ExplorerSelect.h"

#include <string_view>

namespace platform::posix {
namespace {

// Windows compares program names and switches without regard to case.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const wchar_t c = text[i];
        const wchar_t lower = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        if (lower != lowerPrefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::wstring> ExplorerSelection(const std::wstring& file,
                                              const std::wstring& parameters) {
    constexpr std::wstring_view kProgram = L"explorer.exe";
    constexpr std::wstring_view kSwitch = L"/select,";
    // The program's name, after the folder the wizard names it in, if any.
    const std::wstring_view name = std::wstring_view(file).substr(file.find_last_of(L"\\/") + 1);
    if (name.size() != kProgram.size() || !StartsWithIgnoringCase(name, kProgram)) {
        return std::nullopt;
    }
    if (!StartsWithIgnoringCase(parameters, kSwitch)) return std::nullopt;
    std::wstring_view path = std::wstring_view(parameters).substr(kSwitch.size());
    // The quotes only hold the path together on a command line; a Linux name may hold quotes
    // of its own, so the ones inside stay.
    if (!path.empty() && path.front() == L'"') {
        if (path.size() < 2 || path.back() != L'"') return std::nullopt;
        path = path.substr(1, path.size() - 2);
    } else if (path.find(L'"') != std::wstring_view::npos) {
        // Quotes elsewhere make a command line this reading does not know; a path guessed from
        // it could name another file.
        return std::nullopt;
    }
    if (path.empty()) return std::nullopt;
    return std::wstring(path);
}

}  // namespace platform::posix
