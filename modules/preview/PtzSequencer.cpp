/*
 * Turns PTZ codes into platform calls, one at a time, although new codes can arrive while a call
 * waits. Submit either runs a code at once or stores it as the single pending one, which its loop
 * picks up after the reply. Execute sends iris and focus directly and passes moves and zooms to
 * Move, which tracks failed starts and may lead to InterruptCruise. The flags have no lock, so the
 * sequence relies on one thread.
 */
#include "modules/preview/PtzSequencer.h"

#include <iterator>

#include "api/Receiver.h"
#include "api/httpRequest_Ptz.h"
#include "common/TextConvert.h"

namespace spyl {

namespace {

// Ordered by code, since PtzCommandFor uses code - 1 as the index: code 10 reads entry 9, a zoom
// with operation 2 and speed 63. A row added or moved shifts the codes after it.
const PtzCommand kCommands[] = {
    {PtzCallKind::Move, 7, 63, false},      // 1 up-left
    {PtzCallKind::Move, 1, 63, false},      // 2 up
    {PtzCallKind::Move, 9, 63, false},      // 3 up-right
    {PtzCallKind::Move, 3, 63, false},      // 4 left
    {PtzCallKind::Move, 0, 0, false},       // 5 stop
    {PtzCallKind::Move, 4, 63, false},      // 6 right
    {PtzCallKind::Move, 8, 63, false},      // 7 down-left
    {PtzCallKind::Move, 2, 63, false},      // 8 down
    {PtzCallKind::Move, 10, 63, false},     // 9 down-right
    {PtzCallKind::Zoom, 2, 63, false},      // 10 zoom in
    {PtzCallKind::Zoom, 0, 0, false},       // 11 zoom stop
    {PtzCallKind::Zoom, 1, 63, false},      // 12 zoom out
    {PtzCallKind::IrisFocus, 2, 0, false},  // 13 focus in
    {PtzCallKind::IrisFocus, 0, 0, false},  // 14 focus stop
    {PtzCallKind::IrisFocus, 1, 0, false},  // 15 focus out
    {PtzCallKind::IrisFocus, 3, 0, false},  // 16 iris open
    {PtzCallKind::IrisFocus, 9, 0, false},  // 17 iris stop
    {PtzCallKind::IrisFocus, 6, 0, false},  // 18 iris close
    {PtzCallKind::Move, 0, 0, true},        // 19 cruise stop
};
static_assert(std::size(kCommands) == kPtzLastCode, "one command per code");

CString WithMessage(const wchar_t* label, const CString& subMsg) {
    return CString(label) + subMsg;
}

}  // namespace

bool PtzCommandFor(int code, PtzCommand& out) {
    if (code < kPtzFirstCode || code > kPtzLastCode)
        return false;
    out = kCommands[code - 1];
    return true;
}

PtzReply PlatformPtzTransport::Send(const std::string& deviceId, const PtzCommand& command, bool force) {
    SyncReceiver receiver;
    int sent = -1;
    unsigned char flag = force ? 1 : 0;
    switch (command.kind) {
    case PtzCallKind::Move:
        sent = ApiDevicePTZ(0, deviceId, command.operation, command.speed, flag, &receiver);
        break;
    case PtzCallKind::Zoom:
        sent = ApiDeviceZoom(deviceId, command.operation, command.speed, flag, &receiver);
        break;
    case PtzCallKind::IrisFocus:
        // Iris and focus take neither a speed nor the force flag, so zeros are passed.
        sent = ApiDeviceIrisFocusCtrl(deviceId, command.operation, 0, 0, 0, &receiver);
        break;
    }
    PtzReply reply;
    reply.ok = sent >= 0 && receiver.IsSuccess();
    reply.subCode = receiver.Result().GetSubCode();
    reply.subMsg = CString(AnsiToWide(receiver.Result().GetSubMsg().c_str()));
    // The reply has been filled by now, as the receiver is not read after its release.
    receiver.ReleaseAll();
    return reply;
}

void PtzSequencer::Submit(const std::string& deviceId, int code) {
    if (deviceId.empty() || code < kPtzFirstCode || code > kPtzLastCode)
        return;
    // Tested before m_inFlight, because an interruption runs inside Execute, when both flags are
    // set. Codes arriving then are refused, not stored.
    if (m_interrupting) {
        m_prompts.ShowInfo(L"自动巡航中断中，请稍候再试！");
        return;
    }
    if (m_inFlight) {
        // Keep only the latest: a press replaced by its release never starts the camera.
        m_hasPending = true;
        m_pendingDevice = deviceId;
        m_pendingCode = code;
        return;
    }
    m_inFlight = true;
    // Local copies, because a Submit that arrives during Execute may overwrite the pending fields.
    std::string device = deviceId;
    int current = code;
    for (;;) {
        Execute(device, current);
        if (!m_hasPending)
            break;
        // Cleared before the next Execute so that a code arriving during it is noticed. If 2 is
        // out and 5, 4 and 5 arrive, only the last 5 is sent after the reply.
        m_hasPending = false;
        device = m_pendingDevice;
        current = m_pendingCode;
    }
    m_inFlight = false;
}

void PtzSequencer::Execute(const std::string& deviceId, int code) {
    PtzCommand command;
    if (!PtzCommandFor(code, command))
        return;
    // Iris and focus neither read nor set m_lastFailed, so their stops are sent even after a
    // failed start.
    if (command.kind == PtzCallKind::IrisFocus) {
        PtzReply reply = m_transport.Send(deviceId, command, false);
        if (!reply.ok)
            m_prompts.ShowError(L"光圈/聚焦控制发生错误", WithMessage(L"错误消息：", reply.subMsg));
        return;
    }
    Move(deviceId, command);
}

void PtzSequencer::Move(const std::string& deviceId, const PtzCommand& command) {
    // Operation 0 is a stop for moves and zooms alike. After a failed code 2 the following 5 is
    // dropped, and the cleared flag lets the next stop through.
    if (m_lastFailed && command.operation == 0) {
        m_lastFailed = false;   // the refused start moved nothing: no stop to send
        return;
    }
    PtzReply reply = m_transport.Send(deviceId, command, false);
    if (reply.ok) {
        m_lastFailed = false;
        if (command.cruiseStop)
            m_prompts.ShowInfo(L"巡航已中止");
        return;
    }
    // Set before the question is asked, so the release of the refused press is dropped whatever
    // the operator answers.
    m_lastFailed = true;
    if (reply.subCode == "07") {
        if (m_prompts.AskInterruptCruise())
            InterruptCruise(deviceId, command);
        return;
    }
    m_prompts.ShowError(L"云台控制发生错误", WithMessage(L"错误消息：", reply.subMsg));
}

// Sends a forced stop and does not repeat the refused command; the operator has to press again.
void PtzSequencer::InterruptCruise(const std::string& deviceId, const PtzCommand& command) {
    m_interrupting = true;
    // Copying keeps the kind, so a refused zoom is interrupted through the zoom call and a refused
    // move through the move call.
    PtzCommand stop = command;
    stop.operation = 0;
    stop.speed = 0;
    PtzReply reply = m_transport.Send(deviceId, stop, true);
    if (reply.ok)
        m_prompts.ShowInfo(L"自动巡航已中断，请重新开始控制云台");
    else
        m_prompts.ShowError(L"中断巡航发生错误", WithMessage(L"错误消息：", reply.subMsg));
    m_interrupting = false;
}

}  // namespace spyl
