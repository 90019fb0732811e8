// The skin theme loads from the skin folder the build draws; the fonts follow the message font.
#include "widgets/SkinTheme.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;

TEST_CASE("the skin theme loads every image, font, image list and PTZ cursor") {
    CHECK(LoadSkinTheme(SkinDir()));
    CHECK(SkinTheme.hbmWndBg != nullptr);
    CHECK(SkinTheme.hbmScroll != nullptr);
    CHECK(SkinTheme.himlWatchHot != nullptr);
    CHECK(SkinTheme.hCurPtzDownLeft != nullptr);
    CHECK(SkinTheme.clrDlgText == 0);
}

TEST_CASE("theme fonts from a message font of height -12: title -15, large -14, normal -11") {
    LOGFONTW message = {};
    message.lfHeight = -12;
    CHECK(SkinTitleFont(message).lfHeight == -15);
    CHECK(SkinLargeFont(message).lfHeight == -14);
    CHECK(SkinNormalFont(message).lfHeight == -11);
    message.lfHeight = 12;
    CHECK(SkinNormalFont(message).lfHeight == 11);
}

TEST_CASE("a configured logo stands in for a missing default logo") {
    // Start-up ended with "初始化资源失败" when skin\\logo_default.png was missing, even though
    // the INI named a logo of its own.
    wchar_t temp[MAX_PATH] = {};
    REQUIRE(::GetTempPathW(MAX_PATH, temp) > 0);
    CString copy = CString(temp) + L"lumaris-skin-without-logo\\";
    ::CreateDirectoryW(copy, nullptr);
    WIN32_FIND_DATAW found = {};
    HANDLE find = ::FindFirstFileW(SkinDir() + L"*", &found);
    REQUIRE(find != INVALID_HANDLE_VALUE);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (::lstrcmpiW(found.cFileName, L"logo_default.png") == 0) continue;
        ::CopyFileW(SkinDir() + found.cFileName, copy + found.cFileName, FALSE);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    CHECK_FALSE(LoadSkinTheme(copy));
    SkinImageOverrides overrides;
    overrides.logo = SkinDir() + L"logo_default.png";   // the operator's own, from elsewhere
    CHECK(LoadSkinTheme(copy, overrides));
    CHECK(SkinTheme.hbmLogo != nullptr);
    CHECK(LoadSkinTheme(SkinDir()));
}
