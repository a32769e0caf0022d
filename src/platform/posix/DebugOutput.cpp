#include "platform/DebugOutput.h"

#include <syslog.h>

#include "platform/TextCodec.h"

namespace platform {

void WriteDebugOutput(const std::wstring& text) {
    // The system log is what a Linux developer watches, as a Windows one watches the debugger;
    // at debug level it stays out of every ordinary view.
    syslog(LOG_USER | LOG_DEBUG, "%s", EncodeUtf8(text).c_str());
}

}  // namespace platform
