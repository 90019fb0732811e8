/*
 * Checks the rules for saving a snapshot and for sizing the window that shows it. Three
 * independent table tests cover the path made from a chosen name and a filter number, the match
 * between an encoder's extension list and a format, and the viewer's geometry. In the geometry
 * test the computed client size feeds both the picture and the button functions, so their results
 * are judged against the same rectangle.
 */
#include "video/ImageFocusLayout.h"
#include "video/SnapshotSave.h"

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"

#include <string>

namespace {
std::string Utf8(const CString& s) { return WideToUtf8(s.GetString()); }
}  // namespace

using video::SnapshotFormat;

TEST_CASE("a saved snapshot gets its extension only when the name lacks it") {
    // The viewer appended ".bmp"/".jpeg" to every name, "a.bmp" became "a.bmp.bmp".
    struct Row {
        const wchar_t* chosen;
        int filter;
        const char* path;
    };
    // Filter 1 means bmp and filter 2 jpeg, with .jpg accepted as well. Case is ignored and the
    // typed spelling kept. The other format's extension counts as part of the name, so a.bmp under
    // filter 2 becomes a.bmp.jpeg. A bare .bmp still gets an extension, but the same name after a
    // folder does not.
    const Row rows[] = {
        {L"C:\\shots\\a", 1, "C:\\shots\\a.bmp"},
        {L"C:\\shots\\a.bmp", 1, "C:\\shots\\a.bmp"},
        {L"C:\\shots\\a.BMP", 1, "C:\\shots\\a.BMP"},
        {L"C:\\shots\\a", 2, "C:\\shots\\a.jpeg"},
        {L"C:\\shots\\a.jpg", 2, "C:\\shots\\a.jpg"},
        {L"C:\\shots\\a.JPEG", 2, "C:\\shots\\a.JPEG"},
        {L"C:\\shots\\a.bmp", 2, "C:\\shots\\a.bmp.jpeg"},
        {L"C:\\shots\\a.jpg", 1, "C:\\shots\\a.jpg.bmp"},
        {L"C:\\shots\\.bmp", 1, "C:\\shots\\.bmp"},
        {L"C:\\shots\\bmp", 1, "C:\\shots\\bmp.bmp"},
        {L".bmp", 1, ".bmp.bmp"},
    };
    for (const Row& row : rows) {
        CAPTURE(Utf8(row.chosen));
        CAPTURE(row.filter);
        CHECK(Utf8(video::SnapshotSavePath(row.chosen, video::SnapshotFormatOfFilter(row.filter))) == row.path);
    }
}

TEST_CASE("the encoder is chosen by the format's extension") {
    struct Row {
        const wchar_t* extensions;
        SnapshotFormat format;
        bool writes;
    };
    // An entry must match as a whole: *.BMPX does not count as bmp. An empty list and a null one
    // match no format.
    const Row rows[] = {
        {L"*.BMP;*.DIB;*.RLE", SnapshotFormat::Bmp, true},
        {L"*.BMP;*.DIB;*.RLE", SnapshotFormat::Jpeg, false},
        {L"*.JPG;*.JPEG;*.JPE;*.JFIF", SnapshotFormat::Jpeg, true},
        {L"*.JPG;*.JPEG;*.JPE;*.JFIF", SnapshotFormat::Bmp, false},
        {L"*.PNG", SnapshotFormat::Jpeg, false},
        {L"*.BMPX", SnapshotFormat::Bmp, false},
        {L"", SnapshotFormat::Bmp, false},
        {nullptr, SnapshotFormat::Bmp, false},
    };
    for (const Row& row : rows) {
        // The substitute text tells the null row from the empty one in a failure message.
        CAPTURE(Utf8(row.extensions ? row.extensions : L"(null)"));
        CHECK(video::EncoderWritesFormat(row.extensions, row.format) == row.writes);
    }
}

TEST_CASE("the viewer is at most a third of the screen and its buttons stay inside") {
    struct Row {
        int pictureW, pictureH, screenW, screenH;
        int clientW, clientH;
    };
    // Width and height are capped separately at a third of the screen, then 20 is added to the
    // height: 1024 / 3 = 341 and 768 / 3 + 20 = 276.
    const Row rows[] = {
        {640, 360, 1920, 1080, 640, 380},    // fits: the picture's size, 20 taller
        {1920, 1080, 1920, 1080, 640, 380},  // a third of the screen
        {1920, 1080, 1024, 768, 341, 276},
        {16, 16, 1920, 1080, video::kImageFocusMinWidthPx, 36},   // the buttons still fit
        {0, 0, 0, 0, video::kImageFocusMinWidthPx, 25},
    };
    for (const Row& row : rows) {
        CAPTURE(row.pictureW);
        CAPTURE(row.screenW);
        CSize size = video::ImageFocusClientSize(row.pictureW, row.pictureH, row.screenW, row.screenH);
        CHECK(size.cx == row.clientW);
        CHECK(size.cy == row.clientH);
        CRect client(0, 0, size.cx, size.cy);
        CRect picture = video::ImageFocusPictureRect(client);
        CHECK(picture.Height() >= 1);
        auto buttons = video::ImageFocusButtonRects(client);
        REQUIRE(buttons.size() == 4);
        for (size_t i = 0; i < buttons.size(); ++i) {
            CAPTURE(i);
            CHECK(buttons[i].Width() == video::kImageFocusButtonPx);
            CHECK(buttons[i].left >= 0);
            CHECK(buttons[i].right <= client.right);
            CHECK(buttons[i].top >= picture.bottom);
            CHECK(buttons[i].bottom <= client.bottom);
            // Index 0 is the rightmost button; each later one lies one pitch further left.
            if (i > 0)
                CHECK(buttons[i - 1].left - buttons[i].left == video::kImageFocusPitchPx);
        }
    }
}
