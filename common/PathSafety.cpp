/*
 * Joins a folder and a cleaned name, then checks the absolute result before handing it out.
 */
#include "common/PathSafety.h"

CString PathInFolder(const CString& folder, const CString& name) {
    CString base = folder;
    if (!base.IsEmpty() && base.Right(1) != L"\\" && base.Right(1) != L"/") base += L"\\";
    CString path = base + SafeFileNameComponent(name);
    return PathInsideFolder(base, path) ? path : CString();
}
