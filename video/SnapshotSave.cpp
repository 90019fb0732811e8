/*
 * Turns the save dialog's answer into a file name and an encoder choice. The filter index gives a
 * format, and that format drives both the suffix check on the chosen name and the search of an
 * encoder's list, which read the same extension table.
 */
#include "video/SnapshotSave.h"

#include <vector>

namespace video {

const wchar_t kSnapshotSaveFilter[] = L"位图(*.bmp)|*.bmp|jpg(*.jpg)|*.jpg||";

namespace {

// EncoderWritesFormat searches for the first entry alone, so ".jpg" must stay ahead of ".jpeg".
const std::vector<const wchar_t*>& Extensions(SnapshotFormat format) {
    static const std::vector<const wchar_t*> bmp = {L".bmp"};
    static const std::vector<const wchar_t*> jpeg = {L".jpg", L".jpeg", L".jpe"};
    return format == SnapshotFormat::Bmp ? bmp : jpeg;
}

// The strict length test refuses a bare extension: ".bmp" becomes ".bmp.bmp".
bool EndsWithNoCase(const CString& text, const wchar_t* tail) {
    CString t(tail);
    return text.GetLength() > t.GetLength() && text.Right(t.GetLength()).CompareNoCase(t) == 0;
}

}  // namespace

SnapshotFormat SnapshotFormatOfFilter(int filterIndex) {
    return filterIndex == 1 ? SnapshotFormat::Bmp : SnapshotFormat::Jpeg;
}

CString SnapshotSavePath(const CString& chosen, SnapshotFormat format) {
    for (const wchar_t* ext : Extensions(format))
        if (EndsWithNoCase(chosen, ext))
            return chosen;
    return chosen + (format == SnapshotFormat::Bmp ? L".bmp" : L".jpeg");
}

bool EncoderWritesFormat(const wchar_t* extensions, SnapshotFormat format) {
    if (!extensions)
        return false;
    CString list(extensions);
    list.MakeLower();
    // Lets the last entry match as well, since the wanted text ends in a semicolon.
    list += L";";
    // The first extension of the format stands for it: "*.bmp;" or "*.jpg;".
    CString wanted = CString(L"*") + Extensions(format)[0] + L";";
    return list.Find(wanted) >= 0;
}

}  // namespace video
