// The video browsing panel's window-free rules: layout switching, the play-address wait count,
// file names from server names, the patrol plan, the duration check and the tree texts.
#include "modules/preview/SpylRules.h"

#include "common/SafeFileName.h"
#include "common/TextConvert.h"
#include "modules/preview/CCruiseStrategyDlg.h"
#include "modules/preview/PhoneVoiceCheck.h"
#include "tests/support/Doctest.h"

using namespace spyl;

namespace {

// Checks the panel's rules as plain functions of their arguments, without a window or server. The
// table cases walk rows of input and expected result, with CAPTURE naming the failing row; the
// wait counter and the patrol plan keep state, so in their cases each expectation builds on the
// calls before it. Windows count from 1 in Playing and in the refusal texts but from 0 in the
// patrol plan. Playing marks window w at index w - 1 of 16 entries, so its numbers must lie in 1
// to 16.
std::vector<bool> Playing(std::initializer_list<int> windows) {
    std::vector<bool> playing(16, false);
    for (int w : windows)
        playing[w - 1] = true;
    return playing;
}

// Makes wide text printable for CAPTURE: a unit of 128 or more becomes a question mark, ASCII
// stays readable.
std::string Narrow(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return out;
}

}  // namespace

TEST_CASE("layout switch: refusals name the playing windows, pop-outs pass while an address is pending") {
    struct Row {
        int code, waiting;
        bool maximised;
        int layout;
        std::vector<bool> playing;
        LayoutVerdict verdict;
        const wchar_t* text;
    };
    // Code 3 asks for four windows: with window 6 playing it is refused, with 1 and 4 playing it
    // goes ahead because both remain. An open address request blocks code 3 even when nothing
    // plays, but codes 11 and 12 pass, and 11 does so even from a maximised window.
    const Row rows[] = {
        {3, 0, false, 5, Playing({6}), LayoutVerdict::WindowsPlaying, L"请先关闭第6个窗口的视频后再尝试切换分屏模式"},
        {3, 0, false, 5, Playing({5, 7}), LayoutVerdict::WindowsPlaying,
         L"请先关闭第5、7个窗口的视频后再尝试切换分屏模式"},
        {3, 0, false, 5, Playing({1, 4}), LayoutVerdict::Switch, L""},
        {7, 0, false, 1, Playing({1, 2, 3, 4}), LayoutVerdict::Switch, L""},
        {3, 1, false, 5, Playing({}), LayoutVerdict::Locked, L"窗口切换被锁定"},
        {12, 1, false, 5, Playing({9}), LayoutVerdict::Switch, L""},
        {11, 1, true, 5, Playing({9}), LayoutVerdict::Switch, L""},
        {2, 0, true, 1, Playing({}), LayoutVerdict::Maximised, L"请先双击退出当前播放窗口最大化，再切换分屏模式！"},
        // 17 and 18 have no layout: they never reach the grid.
        {17, 0, false, 1, Playing({}), LayoutVerdict::Unknown, L""},
        {18, 0, false, 1, Playing({}), LayoutVerdict::Unknown, L""},
    };
    for (const Row& r : rows) {
        CAPTURE(r.code);
        CAPTURE(r.layout);
        LayoutDecision d = DecideLayoutSwitch(r.code, r.waiting, r.maximised, r.layout, r.playing);
        CHECK(d.verdict == r.verdict);
        CHECK(d.text == CString(r.text));
        // Only a switch promises a layout, which is the code minus 2: 3 gives 1, 12 gives 10.
        if (r.verdict == LayoutVerdict::Switch)
            CHECK(d.layout == r.code - 2);
    }
}

TEST_CASE("play-address wait count: a failed send does not lock layout switching for ever") {
    UrlWaitCounter count;
    count.Sent(1);
    count.Sent(2);
    CHECK(count.LocksLayout());
    // Request 2's send failed: counted as answered at once ...
    CHECK(count.Answered(2));
    // ... and the engine's late failure report for it does not count again.
    CHECK_FALSE(count.Answered(2));
    // Request 1 is still out. Had the repeated answer for 2 been counted, this would be 0 and the
    // lock lifted too early.
    CHECK(count.Count() == 1);
    CHECK(count.Answered(1));
    CHECK_FALSE(count.LocksLayout());
    // Command 14's steps never go below zero.
    count.StepDown();
    count.StepDown();
    CHECK(count.Count() == 0);
    // This also proves the floor: had the two steps down reached minus 2, one step up would give
    // minus 1 and leave the layout unlocked.
    count.StepUp();
    CHECK(count.LocksLayout());
    count.StepDown();
    CHECK(count.Count() == 0);
}

TEST_CASE("file names from server names stay one component inside their folder") {
    struct Row {
        const wchar_t* name;
        const wchar_t* safe;
    };
    // Each separator or reserved character becomes one underscore, so C:\cam turns into C__cam.
    // Leading dots may stay, since without a separator they lead nowhere, but trailing dots and
    // blanks are cut; that empties the name .. and an empty name becomes an underscore. CON is a
    // Windows device name, hence its prefix.
    const Row rows[] = {
        {L"东街口大门", L"东街口大门"},
        {L"..\\..\\Windows\\evil", L".._.._Windows_evil"},
        {L"C:\\cam", L"C__cam"},
        {L"a/b:c*d?e\"f<g>h|i", L"a_b_c_d_e_f_g_h_i"},
        {L"tail. . ", L"tail"},
        {L"..", L"_"},
        {L"CON", L"_CON"},
        {L"", L"_"},
        {L"\x01\x1f", L"__"},
    };
    for (const Row& r : rows) {
        CAPTURE(Narrow(r.name));
        CHECK(SafeFileNameComponent(r.name) == CString(r.safe));
    }
    CHECK(SafeFileNameComponent(CString(L'x', 300)).GetLength() == 64);
}

TEST_CASE("snapshot and recording names follow the pattern inside the chosen folder") {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 4;
    // The last three digits come from the fourth argument modulo 1000, not from the SYSTEMTIME,
    // whose milliseconds are 0 here: 12345 gives 345, and 1001 gives 001.
    CHECK(SaveFileName(L"D:\\snap\\", L"东街口大门", t, 12345, L"jpg") == L"D:\\snap\\东街口大门_20260307-090504-345.jpg");
    // A device name holding a parent step or a drive cannot leave the folder.
    CString evil = SaveFileName(L"D:\\snap\\", L"..\\..\\x:y", t, 1001, L"mp4");
    CHECK(evil == L"D:\\snap\\.._.._x_y_20260307-090504-001.mp4");
    CHECK(PathInsideFolder(L"D:\\snap\\", evil));
    // This path begins with the folder's text but its parent step leads to D:\x.jpg, so comparing
    // prefixes alone would accept it.
    CHECK_FALSE(PathInsideFolder(L"D:\\snap\\", L"D:\\snap\\..\\x.jpg"));
    CHECK_FALSE(PathInsideFolder(L"D:\\snap\\", L"D:\\other\\x.jpg"));
}

TEST_CASE("patrol: minutes 1-240, passes rotate the devices through the windows") {
    int minutes = 0;
    for (const wchar_t* bad : {L"0", L"241", L"", L"-1", L"1.5", L"abc"}) {
        CAPTURE(Narrow(bad));
        CHECK_FALSE(ParsePatrolMinutes(bad, &minutes));
    }
    CHECK(ParsePatrolMinutes(L"240", &minutes));
    CHECK(minutes == 240);
    CHECK(ParsePatrolMinutes(L" 1 ", &minutes));

    PatrolPlan plan;
    // Six devices share four windows, so each pass starts where the last one ended and wraps.
    // NextPass returns only the windows that change, Slots the full picture.
    plan.Start({"a", "b", "c", "d", "e", "f"}, 4);
    auto first = plan.NextPass();
    REQUIRE(first.size() == 4);
    CHECK(first[0].device == "a");
    CHECK(first[3].device == "d");
    CHECK(first[3].window == 3);
    // The next four are e, f, a, b: a and b still show and stay, e and f take windows 3 and 4.
    auto second = plan.NextPass();
    REQUIRE(second.size() == 2);
    CHECK(second[0].device == "e");
    CHECK(second[0].window == 2);
    CHECK(second[1].device == "f");
    CHECK(plan.Slots() == std::vector<std::string>{"a", "b", "e", "f"});
    auto third = plan.NextPass();
    // The next four are c, d, e and f: e and f stay in windows 2 and 3, so c and d are the two
    // changes.
    CHECK(third.size() == 2);
    // A device that failed in its window leaves it free.
    plan.Leave(plan.Slots()[2]);
    CHECK(plan.Slots()[2].empty());
    plan.Stop();
    CHECK(plan.NextPass().empty());
}

TEST_CASE("duration dialog: lock takes up to 1440 minutes, recording up to 480") {
    struct Row {
        const wchar_t* text;
        int mode;
        bool ok;
        const wchar_t* message;
    };
    // The mode picks the limit, so 1000 passes for a lock though it is far above the recording's
    // 480. The limit itself is still allowed, and empty input gets its own message.
    const Row rows[] = {
        {L"1000", kLockMode, true, L""},
        {L"1441", kLockMode, false, L"锁定时间不能大于1440分钟！"},
        {L"481", kCloudRecordMode, false, L"录像时间不能大于480分钟！"},
        {L"480", kCloudRecordMode, true, L""},
        {L"", kCloudRecordMode, false, L"请输入录像时长！"},
    };
    for (const Row& r : rows) {
        CAPTURE(Narrow(r.text));
        DurationCheck c = CheckDuration(r.text, r.mode);
        CHECK(c.ok == r.ok);
        CHECK(c.message == CString(r.message));
    }
}

TEST_CASE("tree texts of reflected states and the monitoring point refusal") {
    CHECK(CString(TreeReflectOf(3).text) == L"预览中 ");
    CHECK_FALSE(TreeReflectOf(3).leavesPatrol);
    CHECK(TreeReflectOf(11).leavesPatrol);
    CHECK(CString(TreeReflectOf(15).text) == L"URL获取失败 ");
    CHECK(CString(TreeReflectOf(99).text).IsEmpty());
    // Deleting a point with children talks about deleting, not moving.
    CHECK(CString(DeletePointRefusal(true)) == L"不支持删除非末级监控点");
    CHECK(DeletePointRefusal(false) == nullptr);
    // The two explicit parameters win over the current lock passed second, while 0 keeps a lock
    // that is already on.
    CHECK(LockAfter(kParamLockAfter, false));
    CHECK_FALSE(LockAfter(kParamUnlockAfter, true));
    CHECK(LockAfter(0, true));
}

TEST_CASE("cruise strategies: only day codes 1-7 are listed") {
    for (int day : {8, 9, 0, 10})
        CHECK(CruiseListOfDay(day) == -1);
    // The list index is the day code minus 1, so the -1 above cannot be mistaken for a list.
    CHECK(CruiseListOfDay(1) == 0);
    CHECK(CruiseListOfDay(7) == 6);
    CruiseStrategy s;
    s.start = "8:0:0";
    s.end = "9:30:0";
    CHECK(CruiseRowText(s) == L"8:0:0 - 9:30:0");
}

TEST_CASE("docked panes pop out: the chat over the middle of the screen, the right pane at its edge") {
    struct Case {
        int side;
        CRect pane;
        CRect expected;
        const wchar_t* caption;
    };
    // The chat keeps its left edge and width and becomes 512 high, centred on 1024: (1024 - 512) /
    // 2 = 256. The right pane keeps its width of 200 and its height, and moves to end at 1280. The
    // left pane already sits at its edge and stays.
    const Case cases[] = {
        {4, CRect(280, 900, 1080, 1000), CRect(280, 256, 1080, 768), L"文本消息窗口"},
        {3, CRect(1000, 60, 1200, 900), CRect(1080, 60, 1280, 900), L"弹出窗口"},
        {1, CRect(0, 60, 280, 900), CRect(0, 60, 280, 900), L"弹出窗口"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.side);
        PopOutPlace place = PopOutPlacement(c.side, c.pane, 1280, 1024);
        CHECK(place.rect == c.expected);
        CHECK(CString(place.caption) == c.caption);
    }
}

TEST_CASE("a chat line for the phone's talk: UTF-8 of at most 255 bytes, whole characters only") {
    struct Case {
        CString line;
        size_t bytes;
    };
    const Case cases[] = {
        {L"请到东门集合", 18},
        {CString(L'a', 300), 255},
        {CString(L'长', 100), 255},                 // 85 characters of 3 bytes
        {CString(L'a', 254) + CString(L'长', 2), 254},   // the third byte would not fit
    };
    for (const Case& c : cases) {
        CAPTURE(c.line.GetLength());
        std::string text = TalkLineUtf8(c.line);
        CHECK(text.size() == c.bytes);
        // Decoding the result must give back a prefix of the line; a character cut in the middle
        // would decode to something else and fail here.
        CHECK(CString(Utf8ToWide(text.c_str())) == c.line.Left(CString(Utf8ToWide(text.c_str())).GetLength()));
    }
}

TEST_CASE("a phone play's voice notice: offer, local audio, microphone checked only when ready") {
    using N = PhoneVoiceNotice;
    // The microphone is probed only in state 1 and only while no fault is known; the negative
    // states settle the notice without asking the device list.
    struct Row {
        int voiceState;
        bool fault, microphone;
        N notice;
        int probes;   // how often the device list is asked
    } rows[] = {
        {-1, false, false, N::OfferRegistration, 0}, {-2, false, true, N::AudioStartFailed, 0},
        {1, false, true, N::None, 1},                {1, false, false, N::NoMicrophone, 1},
        {1, true, true, N::NoMicrophone, 0},   // the fault once seen is remembered
        {0, false, false, N::None, 0},         // before any login step: nothing to say
    };
    for (const Row& row : rows) {
        CAPTURE(row.voiceState);
        CAPTURE(row.fault);
        CAPTURE(row.microphone);
        int probes = 0;
        auto probe = [&] { ++probes; return row.microphone; };
        CHECK(PhoneVoiceNoticeFor(row.voiceState, row.fault, probe) == row.notice);
        CHECK(probes == row.probes);
    }
}
