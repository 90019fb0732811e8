/*
 * Formats sizes, ratios and names into the short texts of the download and upload lists, each
 * built from its arguments alone.
 */
#include "widgets/DownloadRowTexts.h"

namespace widgets {

CString DownloadSizeText(double sizeBytes) {
    // The negated comparison also catches NaN, which "sizeBytes <= 0" would let through.
    if (!(sizeBytes > 0)) return CString(L"未知大小");
    struct Unit { double threshold; const wchar_t* name; };
    static const Unit kUnits[] = {{1073741824.0, L"G"}, {1048576.0, L"M"}, {1024.0, L"K"}};
    double value = sizeBytes;
    const wchar_t* unit = L"B";
    for (const Unit& u : kUnits) {
        // The largest unit is tried first and must be exceeded: 1024 bytes stay "1024.00B", while
        // 1536 give "1.50K".
        if (sizeBytes > u.threshold) {
            value = sizeBytes / u.threshold;
            unit = u.name;
            break;
        }
    }
    CString text;
    text.Format(L"%.2f%s", value, unit);
    return text;
}

CString DownloadRatioText(double ratioPercent) {
    CString text;
    text.Format(L"%.2lf%%", ratioPercent < 0 ? 0.0 : ratioPercent);
    return text;
}

CString DownloadInfoText(const CString& accountName, const CString& uploadTime) {
    return accountName + L" - " + uploadTime + L"  ";
}

CString UploadedSizeText(double lengthMb) {
    CString text;
    text.Format(L"%.2fMb", lengthMb < 0.01 ? 0.01 : lengthMb);
    return text;
}

}  // namespace widgets
