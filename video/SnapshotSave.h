#pragma once
// How the snapshot viewer saves a picture, window-free: the format the save dialog's filter
// chose, the file name with its extension, and which GDI+ encoder writes that format.
#include "platform/Afx.h"

namespace video {

enum class SnapshotFormat { Bmp, Jpeg };

// The save dialog's filter: "位图(*.bmp)|*.bmp|jpg(*.jpg)|*.jpg||".
extern const wchar_t kSnapshotSaveFilter[];

// OPENFILENAME's nFilterIndex (1-based): 1 is BMP, anything else JPEG.
SnapshotFormat SnapshotFormatOfFilter(int filterIndex);

// The chosen name with ".bmp" / ".jpeg" appended only when it does not already end in an
// extension of that format (".bmp"; ".jpg", ".jpeg", ".jpe"), in any letter case.
CString SnapshotSavePath(const CString& chosen, SnapshotFormat format);

// Whether an encoder's extension list (GDI+ style, "*.JPG;*.JPEG;*.JPE;*.JFIF") holds the
// format's extension.
bool EncoderWritesFormat(const wchar_t* extensions, SnapshotFormat format);

}  // namespace video
