// The save-folder dialog on real windows with the shell's settings store: it opens on the
// folder 设置 keeps, centred on the main window, and a ticked "下次不再提醒" survives a restart.
#include "shell/SettingsSaveFolders.h"

#include <cstdlib>
#include <vector>

#include "resources/widgets_res.h"
#include "shell/LocalDatabase.h"
#include "sqlite/CDbSQLite.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;

namespace {

// A logged-in operator's settings, as the shell holds them, with a main window off the corner.
struct SaveFolderSession {
    TempDir dir;
    CDbSQLite db;
    LocalDatabase local{db};
    CString ini = dir.File(L"Corvane.ini");
    UserSettings settings;
    CWinApp app{L"lumaris"};
    CWnd main;

    SaveFolderSession() {
        EnsureSkin();
        REQUIRE(db.Open(dir.File(L"lumaris.db")));
        std::vector<UserKey> keys;
        REQUIRE(local.InitLocalDatabase(L"operator", dir.Path() + L"\\", ini, settings, keys));
        REQUIRE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(300, 200, 1100, 800),
                              nullptr, 0));
        app.m_pMainWnd = &main;
    }
    ~SaveFolderSession() {
        InstallSaveFolderStore(nullptr);
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
};

}  // namespace

TEST_CASE("the save-folder dialog opens on the settings' folder, centred, and its choice survives a restart") {
    SaveFolderSession s;
    // The operator set the snapshot folder in 设置.
    const CString snaps = s.dir.File(L"snaps\\");
    s.settings.capturePath = snaps;
    REQUIRE(s.local.SaveUserSettings(L"operator", s.settings));
    {
        SettingsSaveFolders store(s.settings, s.local, L"operator", s.ini);
        InstallSaveFolderStore(&store);
        CString shown;
        bool okEnabled = false;
        CPoint centre;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg || !::GetDlgItem(dlg, IDC_SAVE_PATH)) return true;
            shown = WindowText(::GetDlgItem(dlg, IDC_SAVE_PATH));
            okEnabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE;
            CRect r;
            ::GetWindowRect(dlg, &r);
            centre = r.CenterPoint();
            ::SendMessageW(::GetDlgItem(dlg, IDC_CFM_CHECK), BM_SETCHECK, BST_CHECKED, 0);
            dialogtest::PostClick(dlg, IDOK);
            return false;
        });
        CSaveCfmDlg ask;
        // The dialog used to keep its own empty folders and open at the screen's corner.
        CHECK(ask.AskSavePath(0) == snaps);
        CHECK(shown == snaps);
        CHECK(okEnabled);
        CRect mainRect;
        s.main.GetWindowRect(&mainRect);
        CHECK(std::abs(centre.x - mainRect.CenterPoint().x) <= 1);
        CHECK(std::abs(centre.y - mainRect.CenterPoint().y) <= 1);
        InstallSaveFolderStore(nullptr);
    }
    // A restart: the settings read back from the database and the INI file.
    UserSettings reread;
    REQUIRE(s.local.LoadUserSettings(L"operator", reread) > 0);
    CHECK(reread.capturePath == snaps);
    SettingsSaveFolders store(reread, s.local, L"operator", s.ini);
    InstallSaveFolderStore(&store);
    int shownAgain = 0;
    ModalDriver watch([&](HWND dlg) {
        if (dlg && ::GetDlgItem(dlg, IDC_SAVE_PATH)) {
            ++shownAgain;
            ::PostMessageW(dlg, WM_CLOSE, 0, 0);
        }
        return true;
    });
    CSaveCfmDlg again;
    CHECK(again.AskSavePath(0) == snaps);
    CHECK(shownAgain == 0);
    // Other kinds still ask, each on its own settings folder.
    CHECK(store.Load().dontAsk[2] == 0);
    CHECK(CString(store.Load().folders[2]) == reread.recordDownloadPath);
}
