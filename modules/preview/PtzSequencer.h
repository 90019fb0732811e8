#pragma once
// PTZ control of the focused pane's camera, without windows. Each PTZ code (1-19) becomes one
// synchronous platform call; those calls pump messages while they wait, so a release can
// arrive while its press is still out. The sequencer keeps at most one call in flight and the
// latest command that arrived meanwhile, sent after the reply: a stop never overtakes its start.
// A camera busy with an automatic cruise ("07") is offered the cruise interruption. UI thread.
#include <string>

#include "platform/CString.h"

namespace spyl {

enum class PtzCallKind { Move, Zoom, IrisFocus };

struct PtzCommand {
    PtzCallKind kind;
    int operation;
    int speed;
    bool cruiseStop;      // code 19: a stop that ends a cruise
};

constexpr int kPtzStopCode = 5;
constexpr int kPtzFirstCode = 1;
constexpr int kPtzLastCode = 19;

// The call of a PTZ code; false outside 1-19.
bool PtzCommandFor(int code, PtzCommand& out);

struct PtzReply {
    bool ok = false;
    std::string subCode;
    CString subMsg;
};

class PtzTransport {
public:
    virtual ~PtzTransport() = default;
    // One synchronous call (pumps messages while it waits).
    virtual PtzReply Send(const std::string& deviceId, const PtzCommand& command, bool force) = 0;
};

class PtzPrompts {
public:
    virtual ~PtzPrompts() = default;
    // "此摄像头处于自动巡航中，是否中断自动巡航"; true for yes.
    virtual bool AskInterruptCruise() = 0;
    virtual void ShowInfo(const CString& text) = 0;
    virtual void ShowError(const CString& title, const CString& text) = 0;
};

// The platform's PTZ, zoom and iris/focus calls.
class PlatformPtzTransport : public PtzTransport {
public:
    PtzReply Send(const std::string& deviceId, const PtzCommand& command, bool force) override;
};

class PtzSequencer {
public:
    PtzSequencer(PtzTransport& transport, PtzPrompts& prompts) : m_transport(transport), m_prompts(prompts) {}

    // A code for the device (an empty id is a pane without a device: ignored).
    void Submit(const std::string& deviceId, int code);
    bool InFlight() const { return m_inFlight; }
    bool Interrupting() const { return m_interrupting; }

private:
    void Execute(const std::string& deviceId, int code);
    void Move(const std::string& deviceId, const PtzCommand& command);
    void InterruptCruise(const std::string& deviceId, const PtzCommand& command);

    PtzTransport& m_transport;
    PtzPrompts& m_prompts;
    bool m_inFlight = false;
    bool m_hasPending = false;
    std::string m_pendingDevice;
    int m_pendingCode = 0;
    bool m_interrupting = false;     // the cruise interruption is out
    bool m_lastFailed = false;       // the last move or zoom failed: its stop is not sent
};

}  // namespace spyl
