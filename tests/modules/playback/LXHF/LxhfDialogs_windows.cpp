// The playback dialogs on real windows: the quick search's span dialog (span around the picked
// time, "到现在", a kept span answering at once until dropped) and the batch download of a
// device's recent recordings against the stand-in (span query, ticked rows added as one batch
// with one folder question, known ones named afterwards).
#include "modules/playback/LxhfSetDlg.h"
#include "shell/LxhfBatchDlg.h"

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "api/ApiGlobals.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;

namespace {

long long Seconds(const std::string& text) { return ParseDateTime(text.c_str()); }

bool IsSpanDialog(HWND dlg) { return dlg && ::GetDlgItem(dlg, IDC_LXHF_SET_SPAN) && ::GetDlgItem(dlg, IDC_LXHF_SET_RANGE); }

}  // namespace

TEST_CASE("the span dialog centres the span on the picked time and can keep it") {
    EnsureSkin();
    CLXHFSetDlg::DropKeptSpan();
    CString range;
    int shown = 0;
    std::string start, end;
    long long before = time(nullptr);
    {
        // 1 hour around now - 15 min ends in the future: it ends now. Kept for later searches.
        ModalDriver pick([&](HWND dlg) {
            if (!IsSpanDialog(dlg)) return true;
            ++shown;
            HWND combo = ::GetDlgItem(dlg, IDC_LXHF_SET_SPAN);
            ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
            ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LXHF_SET_SPAN, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            range = WindowText(::GetDlgItem(dlg, IDC_LXHF_SET_RANGE));
            ::SendMessageW(::GetDlgItem(dlg, IDC_LXHF_SET_KEEP), BM_SETCHECK, BST_CHECKED, 0);
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            return false;
        });
        CLXHFSetDlg dlg;
        CHECK(dlg.Ask(false, start, end) == IDOK);
    }
    CHECK(shown == 1);
    CHECK(range.Right(3) == L"到现在");
    // From 45 minutes before the dialog opened up to the answer.
    playbacktest::CheckDialogSpan(Seconds(start), Seconds(end), before, time(nullptr), 2700);
    CHECK(CLXHFSetDlg::HasKeptSpan());

    // Kept: no dialog, the whole span up to now.
    {
        CLXHFSetDlg dlg;
        CHECK(dlg.Ask(false, start, end) == IDOK);
        CHECK(Seconds(end) - Seconds(start) == 3600);
    }

    // Forced: the kept span is dropped and the dialog shows; Cancel searches nothing.
    {
        ModalDriver cancel([&](HWND dlg) {
            if (!IsSpanDialog(dlg)) return true;
            ++shown;
            ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            return false;
        });
        CLXHFSetDlg dlg;
        CHECK(dlg.Ask(true, start, end) == IDCANCEL);
    }
    CHECK(shown == 2);
    CHECK_FALSE(CLXHFSetDlg::HasKeptSpan());
}

TEST_CASE("the batch download lists a span's recordings and adds the ticked ones as one batch") {
    playbacktest::RecordingServer recordings("testsrc");
    TempDir& dir = recordings.dir;
    GetSaveFolderSettings() = SaveFolderSettings{};

    playbacktest::Stage<CLXHFPanel> stage;
    DeviceInfo device;
    device.value = "34020000001320000001";
    device.name = std::string(WideToAnsi(L"东街口大门"));
    CLXHFDlgBatDown batch(stage.downloads, device);
    REQUIRE(batch.Create(IDD_LXHF_BATCH, &stage.host));
    CHECK(batch.Query(0) == 2);                   // the last 30 minutes
    CHECK(batch.Query(1) == 3);                   // the last hour
    CHECK(batch.RowText(0) == L"东街口大门 片段-1");
    // The folder questions seen, each counted once: the driver keeps watching after its answer
    // (a second question is the fault) and may tick again before the answer is taken.
    std::set<HWND> asked;
    auto folderQuestion = [&](HWND dlg) {
        return dlg && ::GetDlgItem(dlg, IDC_SAVE_PATH) && asked.insert(dlg).second;
    };
    // A cancelled folder question ends the whole batch at once: asked once, nothing added.
    for (int row = 0; row < 3; ++row) batch.CheckRow(row, true);
    {
        ModalDriver cancel([&](HWND dlg) {
            if (folderQuestion(dlg)) ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        CHECK(batch.AddChecked() == -1);
    }
    CHECK(asked.size() == 1);
    asked.clear();
    batch.CheckRow(1, false);

    CString downloads = dir.File(L"down\\");
    {
        ModalDriver folder([&](HWND dlg) {
            if (folderQuestion(dlg)) {
                ::SetWindowTextW(::GetDlgItem(dlg, IDC_SAVE_PATH), downloads);
                ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            }
            return true;
        });
        CHECK(batch.AddChecked() == 2);
    }
    CHECK(asked.size() == 1);
    CHECK(batch.Existing().empty());
    // Both files arrive whole in the one folder.
    CHECK(PumpUntil([&] { return playbacktest::CountFiles(downloads, L".mp4") == 2; }, playbacktest::kPlayMs));
    // Ticked again: both are known, named afterwards, and no folder is asked.
    {
        ModalDriver folder([&](HWND dlg) {
            folderQuestion(dlg);
            return true;
        });
        CHECK(batch.AddChecked() == 0);
    }
    CHECK(asked.size() == 1);
    CHECK(batch.Existing().size() == 2);
    batch.DestroyWindow();
}

TEST_CASE("the span dialog's range label shows only its new text, nothing of the longer one before") {
    EnsureSkin();
    CLXHFSetDlg::DropKeptSpan();
    // Pixels of the label's band that a long range covers and a short one leaves empty.
    auto band = [](HWND dlg) {
        HWND label = ::GetDlgItem(dlg, IDC_LXHF_SET_RANGE);
        RECT r;
        ::GetWindowRect(label, &r);
        ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        std::vector<COLORREF> pixels;
        for (int y = r.top + 2; y < r.bottom - 2; y += 2)
            for (int x = r.left + 40; x < r.left + 150 && x < r.right; x += 2) pixels.push_back(ClientPixel(dlg, x, y));
        return pixels;
    };
    auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    };
    std::vector<COLORREF> clean, covered, after;
    CLXHFSetDlg dlg;
    {
        bool busy = false;   // the pumping below runs the driver's timer again
        ModalDriver drive([&](HWND h) {
            if (busy || !IsSpanDialog(h)) return true;
            busy = true;
            dlg.ShowRange(L"短");
            Pump();
            clean = band(h);
            dlg.ShowRange(L"昨天 23:59:59到昨天 23:59:59");
            Pump();
            covered = band(h);
            dlg.ShowRange(L"短");
            Pump();
            after = band(h);
            Screenshot("lxhf_span_label_redrawn");
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return false;
        });
        std::string start, end;
        CHECK(dlg.Ask(true, start, end) == IDCANCEL);
    }
    REQUIRE(clean.size() > 50);
    CHECK(differing(clean, covered) > 10);   // the long text is on screen, so the probe sees text
    CHECK(differing(clean, after) == 0);     // and none of it stays under the short one
}
