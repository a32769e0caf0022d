#include "platform/win32/Win32Shell.h"

#include "platform/win32/Win32Api.h"
// After windows.h.
#include <objbase.h>
#include <shellapi.h>

namespace platform::win32 {
namespace {

// Results up to this value are error codes; above it the request was carried out.
constexpr INT_PTR kLastShellError = 32;

// The shell may hand the request to an extension that COM activates. COM is set up for the
// calling thread for the call, unless the thread has it already in whatever model: then it
// is left as it is.
class ComForThisCall {
public:
    ComForThisCall()
        : initialised_(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComForThisCall() {
        if (initialised_) ::CoUninitialize();
    }
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;

private:
    bool initialised_;
};

// Empty texts go as null: the shell's own default then applies.
const wchar_t* OrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

bool Win32Shell::Execute(const std::wstring& verb, const std::wstring& file,
                         const std::wstring& parameters, const std::wstring& directory) const {
    const ComForThisCall com;
    const HINSTANCE result = ::ShellExecuteW(nullptr, OrNull(verb), file.c_str(),
                                             OrNull(parameters), OrNull(directory), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kLastShellError;
}

}  // namespace platform::win32
