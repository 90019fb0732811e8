/*
 * Runs the operator's preset, cruise and voice actions on the focused device, and works out what
 * the right pane shows for it. Preset and cruise share one path: take the busy flag, check the
 * focused device, call the platform, then tell the operator the outcome. The platform calls each
 * use a local synchronous receiver and reduce its reply to a CallResult, so the actions never see
 * a receiver.
 */
#include "modules/preview/SpylCloudActions.h"

#include "api/Receiver.h"
#include "api/httpRequest_Ptz.h"
#include "common/TextConvert.h"
#include "modules/preview/SpylIds.h"
#include "shell/SessionCaches.h"

namespace spyl {

namespace {

constexpr int kCruiseListTimeoutSec = 10;

// A negative sent makes ok and answered false whatever the receiver holds. An empty code or "-1"
// also counts as no answer. Callers take this result before ReleaseAll.
CallResult ResultOf(int sent, Receiver& receiver) {
    CallResult r;
    r.ok = sent >= 0 && receiver.IsSuccess();
    r.subCode = receiver.Result().GetSubCode();
    std::string message = receiver.Result().GetSubMsg();
    r.answered = sent >= 0 && !receiver.Result().code.empty() && receiver.Result().code != "-1";
    r.message = CString(AnsiToWide(message.c_str()));
    return r;
}

// Keeps the busy flag for the length of one action.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clearing in the destructor frees the flag on every way out of an action, early returns
    // included.
    ~BusyScope() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

CallResult SpylPlatformCalls::SetPreset(const std::string& deviceNum) {
    SyncReceiver receiver;
    int sent = ApiDeviceSetPreset(deviceNum, -2, "", &receiver);
    CallResult r = ResultOf(sent, receiver);
    receiver.ReleaseAll();
    return r;
}

CallResult SpylPlatformCalls::GetCruises(const std::string& deviceNum, std::vector<CruiseInfo>& out) {
    SyncReceiver receiver;
    int sent = ApiDeviceGetCruise(0, deviceNum, -2, &receiver, kCruiseListTimeoutSec);
    CallResult r = ResultOf(sent, receiver);
    // The records are copied by value before ReleaseAll, so the caller's list does not depend on
    // the receiver. On failure out stays as it was.
    if (r.ok)
        for (CruiseInfo* c : receiver.ItemsOf<CruiseInfo>())
            out.push_back(*c);
    receiver.ReleaseAll();
    return r;
}

CallResult SpylPlatformCalls::StartCruise(const std::string& deviceNum, int cruiseGr, bool force) {
    SyncReceiver receiver;
    int sent = ApiDeviceStartCruise(deviceNum, cruiseGr, force ? 1 : 0, &receiver);
    CallResult r = ResultOf(sent, receiver);
    receiver.ReleaseAll();
    return r;
}

bool VoiceForcesPtz(int voiceState) {
    return voiceState == -1 || voiceState == -2;
}

PaneMode ModeFor(bool hasDevice, const DeviceInfo& device, bool forcePtz, const TalkState* talk) {
    // The phone buttons need a talk record to draw from, so a phone without one gets the pad as
    // well.
    if (!hasDevice || device.deviceType != DeviceInfo::kPhoneType || forcePtz || !talk)
        return PaneMode::Ptz;
    return PaneMode::Phone;
}

PhoneButtons PhoneButtonsFor(const std::string& phone, const TalkState& talk) {
    PhoneButtons b;
    b.voiceText = L"语音呼叫";
    b.flagText = L"设置标志";
    if (talk.peer.empty())
        return b;
    // Another phone holds the call: the button keeps its call text but is disabled.
    if (talk.peer != phone) {
        b.voiceEnabled = false;
        return b;
    }
    // Every state but 1 and 3 counts as in the call. A record with this peer and state 0 therefore
    // offers to hang up.
    if (talk.state == 1) {
        b.voiceText = L"呼叫中...";
        b.voiceEnabled = false;
    } else if (talk.state == 3) {
        b.voiceText = L"挂断中...";
        b.voiceEnabled = false;
    } else {
        b.voiceText = L"语音挂断";
        b.blinkMessage = talk.messageWaiting;
        if (talk.flagSet)
            b.flagText = L"停止标志";
    }
    return b;
}

bool SpylCloudActions::PtzDevice(DeviceInfo& device) {
    if (!m_host.FocusedDevice(device)) {
        m_prompts.Message(L"错误", L"当前无预览设备", true);
        return false;
    }
    if (device.isSupportPtz != 1) {
        m_prompts.Message(L"提示", L"此设备不支持巡航设置", true);
        return false;
    }
    return true;
}

void SpylCloudActions::WithPtzDevice(const std::function<void(const DeviceInfo&)>& action) {
    // A request made while another action is running is dropped without a message.
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    DeviceInfo device;
    if (PtzDevice(device))
        action(device);
}

void SpylCloudActions::SetPreset() {
    WithPtzDevice([this](const DeviceInfo& device) { SetPresetOn(device); });
}

void SpylCloudActions::SetPresetOn(const DeviceInfo& device) {
    CallResult r = m_platform.SetPreset(device.value);
    if (r.ok) {
        m_host.PostDeviceNodeEvent(device, kNodePreset);
        m_prompts.Message(L"提示", L"创建预置点成功", false);
        return;
    }
    // An empty server message is shown as a failed connection.
    CString text = r.message.IsEmpty() ? CString(L"错误消息：连接服务器失败") : L"错误消息：" + r.message;
    m_prompts.Message(L"操作失败", text, true);
}

void SpylCloudActions::ChooseCruise() {
    WithPtzDevice([this](const DeviceInfo& device) { ChooseCruiseOn(device); });
}

void SpylCloudActions::ChooseCruiseOn(const DeviceInfo& device) {
    std::vector<CruiseInfo> cruises;
    CallResult listed = m_platform.GetCruises(device.value, cruises);
    if (!listed.ok) {
        m_prompts.Message(L"提示", L"获取巡航方案列表时出现错误", true);
        return;
    }
    if (cruises.empty()) {
        m_prompts.Message(L"提示", L"巡航路径为空，请预先配置", false);
        return;
    }
    std::vector<ChoiceEntry> entries;
    for (const CruiseInfo& c : cruises)
        entries.push_back({c.cruiseGr, CString(AnsiToWide(c.cruiseName.c_str()))});
    int chosen = 0;
    if (!m_prompts.Choose(L"巡航路径选择", L"巡航路径", entries, chosen))
        return;
    // The first try is never forced. Sub code "05" means the device is already cruising: if the
    // operator agrees, the same cruise is sent again with force, and that second result replaces
    // the first for the check below. Any other failure goes straight to the error message.
    CallResult started = m_platform.StartCruise(device.value, chosen, false);
    if (!started.ok && started.subCode == "05") {
        if (!m_prompts.Confirm(L"设备正在巡航， 确认进行操作？"))
            return;
        started = m_platform.StartCruise(device.value, chosen, true);
    }
    if (!started.ok)
        m_prompts.Message(L"开始巡航失败", started.message, true);
}

void SpylCloudActions::VoiceButton() {
    // Respects a running preset or cruise action but does not take the busy flag itself.
    if (m_busy)
        return;
    DeviceInfo device;
    if (m_host.FocusedDevice(device) && device.deviceType == DeviceInfo::kPhoneType)
        m_host.SendPhoneCommand(CMD_SPYL_VOICE_CALL);
    else
        m_prompts.Message(L"提示", L"当前未选中用户", false);
}

}  // namespace spyl
