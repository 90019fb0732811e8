// The GIF reader (bounded against truncated and crafted data) and the animated picture,
// which animates on a UI timer.
#include "widgets/GifParser.h"

#include <windows.h>
#include <cstdint>
#include <random>
#include <vector>
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/PictureEx.h"
#include "platform/Thread.h"

using namespace widgettest;

namespace {

// What one frame of a test GIF declares. With a delay of -1 no control block is written, so the
// disposal given here does not reach the data.
struct GifFrameShape {
    int delay;       // -1: no graphic control extension
    int disposal;
    int left, top;
    uint8_t colour;  // index into the 2-entry colour table
};

// A GIF of 2 x 2 pixels with a two-colour table and one 1 x 1 frame, as the format lays it out.
std::vector<uint8_t> MakeGif(const std::vector<GifFrameShape>& frames) {
    // Signature, width and height as little-endian words, then 0x80 for a global table of two
    // colours, background index 0 and aspect 0. The header takes 13 bytes and the two RGB entries
    // 6, so frames start at byte 19.
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,
                              0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0};
    for (const GifFrameShape& f : frames) {
        if (f.delay >= 0) {
            // The disposal sits in bits 2 to 4 of the flags, hence the shift. The delay is a
            // little-endian word: 20 becomes 0x14, 0.
            g.insert(g.end(), {'!', 0xF9, 4, (uint8_t)(f.disposal << 2), (uint8_t)(f.delay & 0xFF),
                               (uint8_t)(f.delay >> 8), 0, 0});
        }
        // Positions are written as a low byte and a zero, so they must stay below 256.
        g.insert(g.end(), {',', (uint8_t)f.left, 0, (uint8_t)f.top, 0, 1, 0, 1, 0, 0});
        // LZW, minimum code size 2: clear, the colour index, end.
        uint8_t code = f.colour ? 0x4C : 0x44;
        g.insert(g.end(), {2, 2, code, 0x01, 0});
    }
    g.push_back(';');
    return g;
}

// The bytes at the very end of an accessible page: one byte past them faults.
class GuardedBuffer {
public:
    explicit GuardedBuffer(const std::vector<uint8_t>& bytes) {
        // Whole pages for the data plus one guard page. 100 bytes take 8192, and the data starts
        // at 8192 - 4096 - 100 = 3996 so that it ends where the guard begins. With no bytes only
        // the guard page exists, and reading even the first byte faults.
        SIZE_T page = 4096, span = ((bytes.size() + page - 1) / page + 1) * page;
        m_base = static_cast<uint8_t*>(::VirtualAlloc(nullptr, span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old;
        ::VirtualProtect(m_base + span - page, page, PAGE_NOACCESS, &old);
        m_data = m_base + span - page - bytes.size();
        if (!bytes.empty()) memcpy(m_data, bytes.data(), bytes.size());
    }
    // MEM_RELEASE needs the base address and a size of 0; m_data usually points inside the block.
    ~GuardedBuffer() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    const uint8_t* Data() const { return m_data; }
private:
    uint8_t* m_base;
    uint8_t* m_data;
};

// Returns a movable block that the caller frees. At least one byte is asked for, because a movable
// block of size 0 has no memory to lock.
HGLOBAL ToGlobal(const std::vector<uint8_t>& bytes) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    memcpy(::GlobalLock(mem), bytes.data(), bytes.size());
    ::GlobalUnlock(mem);
    return mem;
}

// Three frames for three cases: a delay too short to be used as it stands, an ordinary one, and
// none at all.
const std::vector<GifFrameShape> kThree = {{3, 2, 0, 0, 1}, {20, 3, 1, 0, 0}, {-1, 0, 1, 1, 1}};

}  // namespace

TEST_CASE("the GIF reader gives each frame its position, delay and disposal") {
    std::vector<uint8_t> gif = MakeGif(kThree);
    GifInfo info;
    REQUIRE(ReadGifInfo(gif.data(), gif.size(), &info));
    CHECK(info.width == 2);
    CHECK(info.height == 2);
    // Two, not three: the last frame has no control block, which is also why its disposal reads as
    // 0 below.
    CHECK(info.graphicBlocks == 2);
    CHECK(info.hasBackground);
    std::vector<GifFrameData> frames = ExtractGifFrames(gif.data(), gif.size());
    REQUIRE(frames.size() == 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        CAPTURE(i);
        CHECK(frames[i].delay == kThree[i].delay);
        CHECK(frames[i].disposal == (kThree[i].delay < 0 ? 0 : kThree[i].disposal));
        CHECK(frames[i].left == kThree[i].left);
        CHECK(frames[i].top == kThree[i].top);
        // Each extracted frame is a GIF of its own, from the signature to the trailer.
        CHECK(frames[i].gif.front() == 'G');
        CHECK(frames[i].gif.back() == ';');
    }
}

TEST_CASE("frame delays: hundredths above 4, else 100 ms, also for a frame without a delay") {
    // 4 is the last value replaced by 100 ms; 5 is the first one used, as 5 * 10 = 50 ms.
    const int rows[][2] = {{-1, 100}, {0, 100}, {3, 100}, {4, 100}, {5, 50}, {20, 200}};
    for (const auto& row : rows) {
        CAPTURE(row[0]);
        CHECK(GifFrameDelayMs(row[0]) == (unsigned)row[1]);
    }
}

TEST_CASE("a GIF cut anywhere yields the whole frames before the cut and reads nothing past it") {
    std::vector<uint8_t> gif = MakeGif(kThree);
    size_t previous = 0;
    // Each pass adds one byte, and a longer prefix still contains the earlier frames, so the count
    // may only grow. ReadGifInfo may refuse a short prefix; its result is ignored because only its
    // memory accesses matter here.
    for (size_t cut = 0; cut <= gif.size(); ++cut) {
        CAPTURE(cut);
        std::vector<uint8_t> part(gif.begin(), gif.begin() + (long)cut);
        GuardedBuffer guarded(part);   // reading past the data faults
        GifInfo info;
        ReadGifInfo(guarded.Data(), part.size(), &info);
        size_t n = ExtractGifFrames(guarded.Data(), part.size()).size();
        CHECK(n >= previous);
        CHECK(n <= 3);
        previous = n;
    }
    CHECK(previous == 3);
}

TEST_CASE("garbage after a GIF header neither crashes nor reads past the data") {
    // The fixed seed repeats the same data on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
        size_t length = random() % 200;
        for (size_t i = 0; i < length; ++i) bytes.push_back((uint8_t)random());
        // Byte 13 follows the header directly when no colour table is announced. A '!' there
        // starts an extension, which purely random bytes would seldom do.
        if (round % 3 == 0 && bytes.size() > 13) bytes[13] = '!';
        GuardedBuffer guarded(bytes);
        GifInfo info;
        ReadGifInfo(guarded.Data(), bytes.size(), &info);
        // The extra byte leaves room for a closing ';' that the input may lack.
        for (const GifFrameData& f : ExtractGifFrames(guarded.Data(), bytes.size())) CHECK(f.gif.size() <= bytes.size() + 1);
    }
}

TEST_CASE("an animated picture plays on the UI timer without a thread, and stops") {
    EnsureSkin();
    CWnd host;
    REQUIRE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    CPictureEx picture;
    REQUIRE(picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host));
    HGLOBAL mem = ToGlobal(MakeGif({{5, 1, 0, 0, 1}, {5, 2, 1, 0, 0}, {5, 1, 1, 1, 1}}));
    // The block is freed right after loading, so the playback below also shows that the picture
    // does not need it any more.
    REQUIRE(picture.Load(mem, (DWORD)::GlobalSize(mem)));
    ::GlobalFree(mem);
    CHECK(picture.FrameCount() == 3);
    CHECK(picture.PictureSize() == CSize(2, 2));
    // Counted before Draw, so that a thread started by Draw would show as a difference.
    const unsigned threads = platform::ThreadsStartedHere();
    CHECK(picture.Draw() == FALSE);    // animated: started, nothing drawn once
    CHECK(picture.IsAnimating());
    // Used to animate on a thread of its own drawing into memory the UI thread reads.
    CHECK(platform::ThreadsStartedHere() == threads);
    // The timer arrives as a message, so the waits have to pump. Seeing 1, 2 and then 0 proves
    // both the order and the loop.
    CHECK(PumpUntil([&] { return picture.CurrentFrame() == 1; }));
    CHECK(PumpUntil([&] { return picture.CurrentFrame() == 2; }));
    CHECK(PumpUntil([&] { return picture.CurrentFrame() == 0; }));
    picture.Stop();
    CHECK_FALSE(picture.IsAnimating());
    int frame = picture.CurrentFrame();
    DWORD start = ::GetTickCount();
    // 200 ms is four times the 50 ms frame delay, so a timer left running would have moved the
    // frame on.
    PumpUntil([&] { return ::GetTickCount() - start > 200; });
    CHECK(picture.CurrentFrame() == frame);
    picture.Unload();
    CHECK(picture.FrameCount() == 0);
}

TEST_CASE("a single-frame GIF and a PNG draw as still pictures; broken data is refused") {
    EnsureSkin();
    CWnd host;
    REQUIRE(host.CreateEx(0, nullptr, L"host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CPictureEx picture;
    REQUIRE(picture.Create(L"", WS_CHILD, CRect(0, 0, 50, 50), &host));
    HGLOBAL one = ToGlobal(MakeGif({{10, 0, 0, 0, 1}}));
    REQUIRE(picture.Load(one, (DWORD)::GlobalSize(one)));
    ::GlobalFree(one);
    CHECK(picture.Draw() == TRUE);
    // One frame does not animate, even though it declares a delay.
    CHECK_FALSE(picture.IsAnimating());
    REQUIRE(picture.Load(SkinDir() + L"ok.png"));
    CHECK(picture.PictureSize().cx > 30);
    CHECK(picture.Draw() == TRUE);
    std::vector<uint8_t> broken = MakeGif(kThree);
    // 16 bytes end in the middle of the colour table, before any frame.
    broken.resize(16);
    HGLOBAL bad = ToGlobal(broken);
    // The exact length is passed here, since GlobalSize may report more than was asked for.
    CHECK_FALSE(picture.Load(bad, (DWORD)broken.size()));
    ::GlobalFree(bad);
    // The refused load also leaves nothing of the earlier PNG to draw.
    CHECK_FALSE(picture.Draw());
}

TEST_CASE("GDI+ images: a PNG's transparent pixels show the pattern under it; a missing file is null") {
    EnsureSkin();
    CHECK(LoadGdiPlusImage(L"skin\\no_such_image.png") == nullptr);
    std::unique_ptr<CGdiPlusBitmapResource> png(LoadGdiPlusImage(SkinDir() + L"error.png"));
    REQUIRE(png);
    CHECK(png->m_width == 48);
    BITMAPINFO bi = {};
    // The negative height makes the bitmap top-down.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -48, 1, 32};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, dib);
    RECT all = {0, 0, 48, 48};
    HBRUSH pattern = ::CreateSolidBrush(RGB(10, 200, 10));
    ::FillRect(dc, &all, pattern);
    {
        // The inner scope destroys the Graphics object before the pixels are read and the DC is
        // deleted.
        Gdiplus::Graphics g(dc);
        g.DrawImage(png->m_pBitmap, 0, 0, 48, 48);
    }
    CHECK(::GetPixel(dc, 0, 0) == RGB(10, 200, 10));                 // corner: transparent
    COLORREF centre = ::GetPixel(dc, 24, 12);
    CHECK(GetRValue(centre) > 200);                                   // the red badge
    CHECK(GetGValue(centre) < 120);
    ::SelectObject(dc, old);
    ::DeleteObject(pattern);
    ::DeleteObject(dib);
    ::DeleteDC(dc);
}
