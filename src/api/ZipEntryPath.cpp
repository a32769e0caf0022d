#include "api/ZipEntryPath.h"

#include "platform/TextCodec.h"

namespace {

// The characters Windows allows in no file name, besides the separators and control
// characters.
constexpr std::wstring_view kForbiddenInNames = L":<>\"|?*";

// Device names, upper-case. With any extension they still name the device.
constexpr std::wstring_view kDeviceNames[] = {L"CON", L"PRN",    L"AUX",
                                              L"NUL", L"CONIN$", L"CONOUT$"};
// COM and LPT take a digit, or a superscript one, two or three.
constexpr std::wstring_view kNumberedDevices[] = {L"COM", L"LPT"};
constexpr std::wstring_view kDeviceNumbers = L"0123456789\x00B9\x00B2\x00B3";

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// C0 and C1 control characters and DEL.
bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::wstring AsciiUpper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

// Whether Windows takes `step` for a device: the part before the first dot, without the spaces
// at its end, is a device's name.
bool NamesDevice(std::wstring_view step) {
    std::wstring_view base = step.substr(0, step.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    const std::wstring upper = AsciiUpper(base);
    for (const std::wstring_view device : kDeviceNames) {
        if (upper == device) return true;
    }
    for (const std::wstring_view prefix : kNumberedDevices) {
        if (upper.size() == prefix.size() + 1 && upper.starts_with(prefix) &&
            kDeviceNumbers.find(upper.back()) != std::wstring_view::npos) {
            return true;
        }
    }
    return false;
}

// Whether `step` (not empty, not ".") is a name Windows keeps as it is written.
bool IsPlainName(std::wstring_view step) {
    for (const wchar_t c : step) {
        if (IsControl(c) || kForbiddenInNames.find(c) != std::wstring_view::npos) return false;
    }
    if (step.back() == L'.' || step.back() == L' ') return false;
    return !NamesDevice(step);
}

}  // namespace

std::optional<ZipEntryPath> ToZipEntryPath(std::string_view name) {
    if (name.empty() || IsSeparator(name.front())) return std::nullopt;
    ZipEntryPath path;
    path.isFolder = IsSeparator(name.back());
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        std::optional<std::wstring> step = platform::DecodeUtf8(part);
        if (!step || !IsPlainName(*step)) return std::nullopt;
        path.steps.push_back(std::move(*step));
    }
    if (path.steps.empty() && !path.isFolder) return std::nullopt;
    return path;
}
