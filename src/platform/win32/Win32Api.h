// Windows's headers as the Win32 layer includes them: the wide-character API, no min and max
// macros, and the shell's functions (ShellExecuteW, SHFileOperationW). The layer calls the W forms
// by their names.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>
