#include "common/SafeFileName.h"

namespace {

bool Reserved(WCHAR c) {
    return c < 0x20 || c == 0x7F || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' ||
           c == L'"' || c == L'<' || c == L'>' || c == L'|';
}

}  // namespace

CString SafeFileNameComponent(const CString& name, int maxChars) {
    CString out;
    for (int i = 0; i < name.GetLength(); ++i) {
        WCHAR c = name[i];
        out += Reserved(c) ? L'_' : c;
    }
    // ".." anywhere would read as a parent folder once someone splits the path again.
    while (out.Find(L"..") >= 0)
        out.Replace(L"..", L"_");
    if (maxChars > 0 && out.GetLength() > maxChars)
        out = out.Left(maxChars);
    while (!out.IsEmpty() && (out[out.GetLength() - 1] == L'.' || out[out.GetLength() - 1] == L' '))
        out = out.Left(out.GetLength() - 1);
    if (out.IsEmpty() || out == L".")
        out = L"_";
    return out;
}

bool PathInsideFolder(const CString& folder, const CString& path) {
    if (folder.IsEmpty() || path.GetLength() <= folder.GetLength())
        return false;
    if (path.Left(folder.GetLength()).CompareNoCase(folder) != 0)
        return false;
    CString rest = path.Mid(folder.GetLength());
    rest.Replace(L'/', L'\\');
    return rest.Find(L"..") < 0 && rest[0] != L'\\';
}
