#pragma once

// The system headers as the Win32 backend sees them. They turn some names into macros for their
// A/W variants, and two of those are names of the ui:: interfaces (Dialog::PostMessage,
// Backend::CreateDialog): the macros go here, and this backend calls the W functions by their
// full names. Include this instead of <windows.h>, before any header that includes that one
// (GoogleTest's does).
#include <windows.h>

// These need <windows.h> before them.
#include <commctrl.h>
#include <objidl.h>
#include <richedit.h>
#include <shlwapi.h>

#undef CreateDialog
#undef PostMessage
