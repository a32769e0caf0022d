#pragma once

#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace testing_support {

// A shell that opens nothing: it remembers every request and reports it carried out, and
// remembers apart the files of the requests the program turned down itself.
class RecordingShell : public platform::Shell {
public:
    struct Call {
        std::wstring verb;
        std::wstring file;
        std::wstring parameters;
        std::wstring directory;
        friend bool operator==(const Call&, const Call&) = default;
    };

    bool Execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                 const std::wstring& directory) const override;
    void Refused(const std::wstring& verb, const std::wstring& file) const override;

    std::vector<Call> Calls() const;
    std::vector<std::wstring> Refusals() const;

private:
    mutable std::mutex mutex_;
    mutable std::vector<Call> calls_;
    mutable std::vector<std::wstring> refusals_;
};

// For test failures: the four texts as UTF-8.
void PrintTo(const RecordingShell::Call& call, std::ostream* out);

}  // namespace testing_support
