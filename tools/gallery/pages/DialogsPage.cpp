// The message boxes and common dialogs, opened side by side over the gallery.
#include "tools/gallery/GalleryPage.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"

namespace {

// Two pages that open dialogs as modeless windows, so that several can be seen at once. Both turn
// the top left corner of the area into screen coordinates, create each dialog with the host as
// parent, move it to its place and show it without activating it. The dialogs are owned by the
// page objects and last as long as they do.
class MessagesPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        struct Kind { const wchar_t* caption; const wchar_t* text; int kind; bool timed; };
        const Kind kinds[] = {{L"调用失败", L"连接平台服务器超时，请检查网络后重试。", 1, false},
                              {L"提示", L"设置已保存。", 0, false},
                              {L"请确认", L"确定要删除选中的 3 条录像吗？", -1, false},
                              {L"提示", L"视频已开始录制", 0, true}};
        CPoint origin = a.TopLeft();
        // The dialogs are positioned in screen coordinates, while the area is given in client
        // coordinates of the host.
        host->ClientToScreen(&origin);
        for (int i = 0; i < 4; ++i) {
            auto dlg = std::make_unique<CMessageDlg>(kinds[i].caption, kinds[i].text);
            // The kind and timing fields are set before Create, so they are already in place when
            // the dialog initialises.
            dlg->m_kind = kinds[i].kind;
            dlg->m_timed = kinds[i].timed;
            dlg->m_seconds = 5;
            // A dialog that cannot be created is freed here by its unique_ptr, and the others
            // still open.
            if (!dlg->Create(364, host)) continue;
            // Fills a grid of two columns: i = 3 gives column 1, row 1, so an offset of 560 across
            // and 300 down. SWP_NOSIZE makes the two zeros harmless.
            dlg->SetWindowPos(nullptr, origin.x + (i % 2) * 560, origin.y + (i / 2) * 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            dlg->ShowWindow(SW_SHOWNA);
            m_dialogs.push_back(std::move(dlg));
        }
    }

private:
    std::vector<std::unique_ptr<CMessageDlg>> m_dialogs;
};

class DialogsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        CPoint origin = a.TopLeft();
        host->ClientToScreen(&origin);
        // Each dialog is handled on its own, so one that fails to open leaves its place empty
        // without stopping the rest.
        if (m_delete.Create(386, host)) {
            m_delete.SetWindowPos(nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            m_delete.ShowWindow(SW_SHOWNA);
        }
        if (m_save.Create(367, host)) {
            m_save.SetDlgItemText(1058, L"D:\\lumaris\\录像\\");
            m_save.SetWindowPos(nullptr, origin.x + 540, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            m_save.ShowWindow(SW_SHOWNA);
        }
        if (m_poll.Create(401, host)) {
            // The list control exists only once Create has succeeded, so the names are added
            // inside this branch.
            for (LPCWSTR n : {L"南门入口", L"停车场东", L"一号楼大厅", L"仓库通道"}) m_poll.m_list.AddString(n);
            m_poll.SetWindowPos(nullptr, origin.x, origin.y + 230, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            m_poll.ShowWindow(SW_SHOWNA);
        }
        if (m_about.Create(100, host)) {
            m_about.SetWindowPos(nullptr, origin.x + 540, origin.y + 230, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            m_about.ShowWindow(SW_SHOWNA);
        }
    }

private:
    CDeleteCfmDlg m_delete;
    CSaveCfmDlg m_save;
    CDlgPollDeviceList m_poll{nullptr};
    CDialogEx m_about{100};
};

}  // namespace

REGISTER_GALLERY_PAGE(MessagesPage, "messages", L"消息框：错误、提示、确认与倒计时", 5);
REGISTER_GALLERY_PAGE(DialogsPage, "dialogs", L"确认删除、目录选择、设备列表与关于", 6);
