#pragma once
// The texts a download-list row shows for its job: size, uploader line, ratio, and the size
// column of the uploaded-file list. Window-free.
#include "platform/CString.h"

namespace widgets {

// "未知大小" for 0 or less; else the first unit whose threshold the size passes (G above 2^30,
// M above 2^20, K above 1024, else B) with "%.2f" and the unit: 1025 bytes give "1.00K".
CString DownloadSizeText(double sizeBytes);
// "%.2lf%%" of the ratio; a negative ratio shows as 0.
CString DownloadRatioText(double ratioPercent);
// The uploader's account, " - ", the upload time text and two blanks.
CString DownloadInfoText(const CString& accountName, const CString& uploadTime);
// "%.2fMb" of an uploaded file's length in megabytes; lengths below 0.01 show as 0.01.
CString UploadedSizeText(double lengthMb);

}  // namespace widgets
