/*
 * Runs the operator's lock, unlock and cloud recording commands from question to outcome. Locking
 * and starting a recording first ask for the minutes through CStartCloudRecord, and zero or less
 * ends the command with nothing sent. A call counts as done only when it was sent and its receiver
 * reports success; otherwise the receiver's message is shown.
 */
#include "modules/preview/CameraCommands.h"

#include "api/Receiver.h"
#include "api/Records_Device.h"
#include "api/httpRequest_Ptz.h"
#include "api/httpRequest_Record.h"
#include "common/TextConvert.h"
#include "modules/preview/CStartCloudRecord.h"
#include "modules/preview/SpylRules.h"
#include "widgets/MessageDlg.h"

namespace {

void ShowFailure(LPCWSTR title, LPCWSTR label, const Receiver& r) {
    CString text = label;
    text += AnsiToWide(r.Result().subMsg.c_str());
    ShowErrorDlg(title, text);
}

}  // namespace

void LockCamera(const DeviceInfo& device) {
    CStartCloudRecord ask(AnsiToCString(device.name), spyl::kLockMode);
    int minutes = ask.GetResult();
    if (minutes <= 0)
        return;
    SyncReceiver r;
    if (ApiDeviceLock(device.value, 0, minutes, &r) >= 0 && r.IsSuccess()) {
        ShowMessageDlg(L"提示", L"锁定摄像机成功！", false);
        return;
    }
    // Only sub-code "02" leads on to the takeover question; other failures are reported and end
    // here.
    if (r.Result().subCode != "02") {
        ShowFailure(L"锁定摄像机失败", L"失败原因：", r);
        return;
    }
    // Held by another user: the operator may take the lock over.
    if (AskConfirmDlg(L"锁定摄像机失败", AnsiToWide(r.Result().subMsg.c_str())) != IDYES)
        return;
    // A second receiver keeps the first refusal out of this answer. The call repeats the same
    // minutes with 1 in place of 0, which takes the lock over.
    SyncReceiver forced;
    if (ApiDeviceLock(device.value, 1, minutes, &forced) >= 0 && forced.IsSuccess())
        ShowMessageDlg(L"提示", L"锁定摄像机成功！", false);
    else
        ShowFailure(L"锁定摄像机失败", L"失败原因：", forced);
}

void UnlockCamera(const DeviceInfo& device) {
    SyncReceiver r;
    if (ApiDeviceUnlock(device.value, &r) >= 0 && r.IsSuccess())
        ShowMessageDlg(L"提示", L"解除锁定摄像机成功！", false);
    else
        ShowFailure(L"解除锁定摄像机失败", L"失败原因：", r);
}

void CloudRecord(const DeviceInfo& device, bool on) {
    SyncReceiver r;
    // Stopping needs no minutes, so it is sent without a dialog.
    if (!on) {
        if (ApiBreakStore(device.value, &r) >= 0 && r.IsSuccess())
            ShowMessageDlg(L"提示", L"关闭成功！", false);
        else
            ShowFailure(L"提示", L"错误消息：", r);
        return;
    }
    CStartCloudRecord ask(AnsiToCString(device.name), spyl::kCloudRecordMode);
    int minutes = ask.GetResult();
    if (minutes <= 0)
        return;
    if (ApiExcuteStore(device.value, minutes, &r) >= 0 && r.IsSuccess())
        ShowMessageDlg(L"提示", L"开启云录像成功！", false);
    else
        ShowFailure(L"开启云录像失败", L"错误消息：", r);
}
