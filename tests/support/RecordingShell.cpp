#include "support/RecordingShell.h"

#include <ostream>

#include "platform/TextCodec.h"

namespace testing_support {

bool RecordingShell::Execute(const std::wstring& verb, const std::wstring& file,
                             const std::wstring& parameters, const std::wstring& directory) const {
    std::lock_guard lock(mutex_);
    calls_.push_back({verb, file, parameters, directory});
    return true;
}

void RecordingShell::Refused(const std::wstring&, const std::wstring& file) const {
    std::lock_guard lock(mutex_);
    refusals_.push_back(file);
}

std::vector<RecordingShell::Call> RecordingShell::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::wstring> RecordingShell::Refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
}

void PrintTo(const RecordingShell::Call& call, std::ostream* out) {
    *out << "{verb \"" << platform::EncodeUtf8(call.verb) << "\", file \""
         << platform::EncodeUtf8(call.file) << "\", parameters \""
         << platform::EncodeUtf8(call.parameters) << "\", directory \""
         << platform::EncodeUtf8(call.directory) << "\"}";
}

}  // namespace testing_support
