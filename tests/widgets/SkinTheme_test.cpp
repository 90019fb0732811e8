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
