#pragma once

#include <memory>
#include <string>

namespace platform {

// Handing a document, folder or web address to the program the user chose for it.
class Shell {
public:
    virtual ~Shell() = default;

    // ShellExecuteW without an owner window, shown normally: applies `verb` to `file`, a path or
    // a URL, with `parameters` for a program and `directory` as its working folder. An empty
    // verb is the file's default action, "open" for documents and web addresses; empty
    // parameters and directory are none. Returns once the program was started, without waiting
    // for it; true when the system accepted the request.
    virtual bool Execute(const std::wstring& verb, const std::wstring& file,
                         const std::wstring& parameters, const std::wstring& directory) const = 0;

    // A request the program turned down instead of passing it to Execute (an address that
    // names no web page). The system hears nothing of it; a shell that records requests notes
    // it as refused.
    virtual void Refused(const std::wstring& /*verb*/, const std::wstring& /*file*/) const {}
};

// The adapter in place (platform/Services.h).
std::shared_ptr<const Shell> GetShell();

}  // namespace platform
