#pragma once
// What MFC-style code of the project includes first: Win32, CString, the Microsoft run-time
// names, CFile/CFileFind and the path conversion.
#include <windows.h>

#include "platform/CString.h"
#include "platform/Crt.h"
#include "platform/File.h"
#include "platform/Path.h"

#ifndef _T
#define _T(x) L##x
#endif

#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(expr) ((void)0)
#else
#include <cassert>
#define ASSERT(expr) assert(expr)
#endif
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(expr) ((void)(expr))
#else
#define VERIFY(expr) assert(expr)
#endif
#endif
