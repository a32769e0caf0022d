// Entry point of the wizard: the windowing of the platform, and the wizard in it. The wizard
// reads no command line.

#include <memory>

#include "app/CTarnwickApp.h"

#ifdef _WIN32
#include "platform/win32/DllSearch.h"
#include "ui/win32/Win32Backend.h"

int wmain() {
    // Before anything loads a DLL: the wizard starts from the user's Downloads folder.
    platform::win32::RestrictDllSearchToSystemFolder();
    CTarnwickApp app(ui::win32::MakeWin32Backend());
    return app.InitInstance();
}
#else
#include "ui/qt/QtBackend.h"

int main(int, char** argv) {
    // Qt keeps these for the life of its application. Only the program's name is handed on, so
    // no option on the command line reaches the toolkit either.
    static int argumentCount = 1;
    static char* arguments[] = {argv[0], nullptr};
    CTarnwickApp app(ui::qt::MakeQtBackend(argumentCount, arguments));
    return app.InitInstance();
}
#endif
