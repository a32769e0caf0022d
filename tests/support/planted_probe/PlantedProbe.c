/* A DLL of no system's, under a name the system folder does not have: put beside the test
   programs as a planted DLL lies beside the wizard, it shows whether a search by name looked
   in the program's own folder. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)self;
    (void)reason;
    (void)reserved;
    return TRUE;
}
