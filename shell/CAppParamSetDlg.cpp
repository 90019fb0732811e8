/*
 * Lets the operator edit one user's settings and stores them in the database, the application's
 * settings block and the INI file. OnInitDialog skins the controls, then fills them from m_target;
 * from there on the controls and m_sounds hold the edits, since one sound field serves all alarm
 * levels. Save gathers everything, checks it, and builds a new settings value that replaces the
 * old one only after the database has taken it. m_target holds references, so the objects behind
 * them must outlive the dialog.
 */
#include "shell/CAppParamSetDlg.h"

#include <commdlg.h>
#include <mmsystem.h>
#include <shlobj.h>

#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/settings_res.h"
#include "shell/StartupConfig.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(CAppParamSetDlg, plixDialog)
    ON_BN_CLICKED(IDC_PARAM_APPLY, &CAppParamSetDlg::OnApply)
    ON_CBN_SELCHANGE(IDC_PARAM_ALARM_LEVEL, &CAppParamSetDlg::OnLevelChanged)
    ON_BN_CLICKED(IDC_PARAM_SNAP_BROWSE, &CAppParamSetDlg::OnBrowseSnap)
    ON_BN_CLICKED(IDC_PARAM_RECORD_BROWSE, &CAppParamSetDlg::OnBrowseRecord)
    ON_BN_CLICKED(IDC_PARAM_DOWNLOAD_BROWSE, &CAppParamSetDlg::OnBrowseDownload)
    ON_BN_CLICKED(IDC_PARAM_SOUND_BROWSE, &CAppParamSetDlg::OnBrowseSound)
    ON_BN_CLICKED(IDC_PARAM_SOUND_PLAY, &CAppParamSetDlg::OnPlaySound)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// The three folders: their edits in the order of the settings block, and the save-folder kind
// whose default each shows while empty.
constexpr int kFolderEdits[3] = {IDC_PARAM_SNAP_PATH, IDC_PARAM_RECORD_PATH, IDC_PARAM_DOWNLOAD_PATH};
// SkinControls goes by position: the first four take paths and get the longer limit, the other
// four take numbers. A further edit also needs a larger m_edits.
constexpr int kEditIds[8] = {IDC_PARAM_SNAP_PATH,   IDC_PARAM_RECORD_PATH,   IDC_PARAM_DOWNLOAD_PATH,
                             IDC_PARAM_SOUND_PATH,  IDC_PARAM_FILE_CACHE,    IDC_PARAM_CAPTURE_CACHE,
                             IDC_PARAM_NETWORK_CACHE, IDC_PARAM_SIP_PORT};
constexpr int kButtonIds[8] = {IDC_PARAM_SNAP_BROWSE,  IDC_PARAM_RECORD_BROWSE, IDC_PARAM_DOWNLOAD_BROWSE,
                               IDC_PARAM_SOUND_BROWSE, IDC_PARAM_SOUND_PLAY,    IDOK,
                               IDC_PARAM_APPLY,        IDCANCEL};
// Every path lands in a 260-character field.
constexpr int kPathChars = MAX_PATH - 1;
constexpr int kNumberChars = 16;

// The labels share IDC_STATIC, so the caption is what tells a heading from plain text; a caption
// changed in the template has to be changed here too.
bool IsHeading(const CString& text) {
    return text == L"存储路径" || text == L"报警声音" || text == L"播放与缓存";
}

// Every folder the operator named exists afterwards; false (logged) at the first that cannot
// be made.
bool MakeFolders(const SettingsInput& input) {
    for (const CString* folder : {&input.capturePath, &input.recordSavePath, &input.recordDownloadPath}) {
        // An empty path is skipped, not refused. On failure the error code is read at once, before
        // logging can overwrite it.
        if (folder->IsEmpty() || CreateDirectoryPath(WideToAnsi(*folder))) continue;
        DWORD error = ::GetLastError();
        WriteRunLog(L"设置：无法创建目录 %s，错误码 %lu", folder->GetString(), error);
        return false;
    }
    return true;
}

CString Number(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

CAppParamSetDlg::CAppParamSetDlg(const AppParamTarget& target, CWnd* parent)
    : plixDialog(IDD_APP_PARAM_SET, parent), m_target(target) {
    m_sounds.Load(target.settings);
    // The brushes and the font are built from the skin, so the theme must be loaded before the
    // dialog is constructed. m_background is a member because OnCtlColor keeps handing it out
    // while the window lives.
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
    // The flat combo box fills itself with its dialog's light brush: the same pattern here.
    m_lightBrush.DeleteObject();
    m_lightBrush.CreatePatternBrush(SkinTheme.hbmWndBg);
    m_headingFont.CreateFontIndirect(&SkinTheme.lfNormalBold);
}

BOOL CAppParamSetDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    SkinControls();
    const CString* folders[3] = {&m_target.settings.capturePath, &m_target.settings.recordSavePath,
                                 &m_target.settings.recordDownloadPath};
    // The index is both the place in kFolderEdits and the kind given to DefaultSaveFolder, so the
    // lists must keep one order: an empty recordSavePath, i = 1, shows DefaultSaveFolder(1). The
    // next Save reads that default from the edit like a typed path.
    for (int i = 0; i < 3; ++i)
        SetDlgItemText(kFolderEdits[i], folders[i]->IsEmpty() ? CString(DefaultSaveFolder(i)) : *folders[i]);
    FillLevels();
    // Protocol 0 checks the TCP button; any other value checks UDP.
    ShowProtocol(m_target.settings.protocol == 0);
    SetDlgItemText(IDC_PARAM_FILE_CACHE, Number(m_target.settings.fileCacheTime));
    SetDlgItemText(IDC_PARAM_CAPTURE_CACHE, Number(m_target.settings.captureCacheTime));
    SetDlgItemText(IDC_PARAM_NETWORK_CACHE, Number(m_target.settings.networkCacheTime));
    m_autoLogin.SendMessage(BM_SETCHECK, m_target.autoLogin == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CAppParamSetDlg::SkinControls() {
    for (int i = 0; i < 8; ++i) {
        m_edits[i].SubclassCtrl(::GetDlgItem(m_hWnd, kEditIds[i]), &m_normalFont, nullptr);
        m_edits[i].LimitText(i < 4 ? kPathChars : kNumberChars);
        m_buttons[i].SubclassDlgItem(kButtonIds[i], this);
        StyleDialogButton(m_buttons[i]);
    }
    m_level.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_PARAM_ALARM_LEVEL), &m_normalFont, 20);
    const int protocolIds[2] = {IDC_PARAM_PROTOCOL_TCP, IDC_PARAM_PROTOCOL_UDP};
    for (int i = 0; i < 2; ++i) {
        m_protocols[i].m_imageAlign = 0;
        m_protocols[i].SubclassDlgItem(protocolIds[i], this);
    }
    m_autoLogin.SubclassDlgItem(IDC_PARAM_AUTO_LOGIN, this);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child->GetDlgCtrlID() != IDC_STATIC) continue;
        CString text;
        child->GetWindowText(text);
        child->SetFont(IsHeading(text) ? &m_headingFont : &m_normalFont);
    }
}

void CAppParamSetDlg::FillLevels() {
    if (::GetFileAttributesW(m_target.iniPath) != INVALID_FILE_ATTRIBUTES) {
        std::vector<CString> names = ReadAlarmLevelNames(m_target.iniPath);
        for (size_t i = 0; i < names.size(); ++i) {
            int item = m_level.AddString(names[i]);
            // Levels count from 1: the name at i = 0 is level 1. The level is kept as item data
            // because a sorted box may show the names in another order.
            if (item >= 0) m_level.SetItemData(item, (DWORD_PTR)(i + 1));
        }
    }
    // The port the client uses: a missing or broken entry shows its default.
    SetDlgItemText(IDC_PARAM_SIP_PORT, Number(ReadSipLocalPort(m_target.iniPath)));
    if (m_level.GetCount() > 0) {
        // SetCurSel sends no CBN_SELCHANGE, so the first level's sound is put in by hand; the
        // empty text stands for nothing typed so far.
        m_level.SetCurSel(0);
        SetDlgItemText(IDC_PARAM_SOUND_PATH, m_sounds.ShowLevel((int)m_level.GetItemData(0), L""));
    } else {
        SetDlgItemText(IDC_PARAM_SOUND_PATH, kDefaultAlarmSound);
    }
}

void CAppParamSetDlg::ShowProtocol(bool first) {
    m_protocols[0].SendMessage(BM_SETCHECK, first ? BST_CHECKED : BST_UNCHECKED);
    m_protocols[1].SendMessage(BM_SETCHECK, first ? BST_UNCHECKED : BST_CHECKED);
}

BOOL CAppParamSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The skinned radio buttons never clear their own check: the dialog keeps exactly one.
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_PARAM_PROTOCOL_TCP ||
                                         LOWORD(wParam) == IDC_PARAM_PROTOCOL_UDP))
        ShowProtocol(LOWORD(wParam) == IDC_PARAM_PROTOCOL_TCP);
    return plixDialog::OnCommand(wParam, lParam);
}

void CAppParamSetDlg::OnLevelChanged() {
    int item = m_level.GetCurSel();
    if (item < 0) return;
    CString typed;
    GetDlgItemText(IDC_PARAM_SOUND_PATH, typed);
    // m_sounds gets the typed text together with the new level, so an edit is not lost when the
    // operator moves on; the field then shows the new level's file.
    SetDlgItemText(IDC_PARAM_SOUND_PATH, m_sounds.ShowLevel((int)m_level.GetItemData(item), typed));
}

// Checks come before writes: input, sound files, folders, a changed copy of the settings, the
// database, and then the settings block and the INI file. A refusal up to the database step leaves
// m_target as it was.
bool CAppParamSetDlg::Save() {
    CString typedSound;
    GetDlgItemText(IDC_PARAM_SOUND_PATH, typedSound);
    // OnLevelChanged hands over only the text of a level being left; that of the level still on
    // show is handed over here.
    m_sounds.Store(typedSound);
    SettingsInput input;
    GetDlgItemText(IDC_PARAM_SNAP_PATH, input.capturePath);
    GetDlgItemText(IDC_PARAM_RECORD_PATH, input.recordSavePath);
    GetDlgItemText(IDC_PARAM_DOWNLOAD_PATH, input.recordDownloadPath);
    input.firstProtocol = m_protocols[0].SendMessage(BM_GETCHECK) == BST_CHECKED;
    GetDlgItemText(IDC_PARAM_FILE_CACHE, input.fileCacheTime);
    GetDlgItemText(IDC_PARAM_CAPTURE_CACHE, input.captureCacheTime);
    GetDlgItemText(IDC_PARAM_NETWORK_CACHE, input.networkCacheTime);
    GetDlgItemText(IDC_PARAM_SIP_PORT, input.sipPort);

    UserSettings next = m_target.settings;
    const WCHAR* refusal = SettingsInputError(input);
    if (!refusal) {
        // A folder of that name does not count as a sound file.
        auto exists = [](const CString& path) {
            DWORD attributes = ::GetFileAttributesW(path);
            return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        };
        if (const CString* missing = m_sounds.MissingFile(exists)) {
            ShowMessageDlg(L"错误", CString(kSoundFileError) + L"：" + *missing, true);
            return false;
        }
    }
    if (!refusal && !MakeFolders(input)) refusal = kFolderError;
    // With a refusal already set, ApplySettingsInput is not called; if it is called and fails,
    // refusal is still null and the cache-time message is shown.
    if (refusal || !ApplySettingsInput(input, m_sounds, next)) {
        ShowMessageDlg(L"错误", refusal ? refusal : kCacheTimeError, true);
        return false;
    }
    if (!m_target.database.SaveUserSettings(m_target.userName, next)) {
        ShowMessageDlg(L"错误", L"保存设置失败", true);
        return false;
    }
    m_target.settings = next;
    m_target.autoLogin = m_autoLogin.SendMessage(BM_GETCHECK) == BST_CHECKED ? 1 : 0;
    if (!WriteIni(input.sipPort)) {
        ShowMessageDlg(L"错误", L"保存设置失败", true);
        return false;
    }
    return true;
}

bool CAppParamSetDlg::WriteIni(const CString& port) {
    // The second entry is attempted only if the first was written, so the logged error belongs to
    // the call that failed.
    if (!::WritePrivateProfileStringW(L"Sip", L"localPort", port, m_target.iniPath) ||
        !::WritePrivateProfileStringW(L"Login", L"AutoLogin", m_target.autoLogin == 1 ? L"1" : L"0",
                                      m_target.iniPath)) {
        WriteRunLog(L"设置：写入 %s 失败，错误码 %lu", m_target.iniPath.GetString(), ::GetLastError());
        return false;
    }
    return true;
}

void CAppParamSetDlg::OnOK() {
    if (Save()) plixDialog::OnOK();
}

void CAppParamSetDlg::OnApply() { Save(); }

void CAppParamSetDlg::BrowseFolder(int editId) {
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.lpszTitle = L"请选择目录：";
    // The new dialog style needs COM initialised on this thread.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST list = ::SHBrowseForFolderW(&info);
    if (!list) return;
    WCHAR path[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(list, path) && path[0]) {
        // "D:\Snap" becomes "D:\Snap\", while the root "D:\" stays as it is. A path that already
        // has 259 characters, kPathChars, gets no backslash, as it would no longer fit its field.
        CString folder(path);
        // Stored folders end in "\": file names are appended to them.
        if (folder.Right(1) != L"\\" && folder.GetLength() < kPathChars) folder += L"\\";
        SetDlgItemText(editId, folder);
    }
    ::CoTaskMemFree(list);
}

void CAppParamSetDlg::OnBrowseSnap() { BrowseFolder(IDC_PARAM_SNAP_PATH); }
void CAppParamSetDlg::OnBrowseRecord() { BrowseFolder(IDC_PARAM_RECORD_PATH); }
void CAppParamSetDlg::OnBrowseDownload() { BrowseFolder(IDC_PARAM_DOWNLOAD_PATH); }

void CAppParamSetDlg::OnBrowseSound() {
    WCHAR file[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = L"wav Files (*.wav)\0*.wav\0\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = (DWORD)std::size(file);
    // OFN_NOCHANGEDIR asks Windows to leave the current directory alone while the operator
    // browses; the INI path starts with ".\" and is resolved against it.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (::GetOpenFileNameW(&ofn) && file[0]) SetDlgItemText(IDC_PARAM_SOUND_PATH, file);
}

void CAppParamSetDlg::OnPlaySound() {
    CString path;
    GetDlgItemText(IDC_PARAM_SOUND_PATH, path);
    // Plays the text as it stands in the field, saved or not. Without SND_NODEFAULT Windows may
    // play its default sound for a file it cannot find.
    if (!::PlaySoundW(path, nullptr, SND_FILENAME | SND_ASYNC))
        WriteRunLog(L"设置：无法播放报警声音 %s", path.GetString());
}

HBRUSH CAppParamSetDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_background;
    // Read-only and disabled edits also send CTLCOLOR_STATIC, so the id picks out the plain
    // labels.
    if (ctlColor == CTLCOLOR_STATIC && wnd && wnd->GetDlgCtrlID() == IDC_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(SkinTheme.clrText);
        // A brush, not a hollow one: a text redrawn without its background would thicken.
        return m_background;
    }
    // The skinned edits, combo box and buttons colour themselves.
    return CWnd::OnCtlColor(dc, wnd, ctlColor);
}
