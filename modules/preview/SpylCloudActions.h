#pragma once
// The right pane's preset and cruise actions and its mode, without windows. The pane works on
// the device of the focused video window, which the panel answers through SpylPaneHost; the
// platform calls and the operator's answers come through interfaces the tests replace.
#include <functional>
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Ptz.h"
#include "platform/CString.h"

namespace spyl {

// The talk state the panel keeps for the phone pane (command 62).
struct TalkState {
    std::string peer;           // the phone in the voice call; empty when none
    int state = 0;              // 1 calling, 3 hanging up, other: in the call
    bool messageWaiting = false;
    bool flagSet = false;
};

// What the pane asks of the video browsing panel (its SPYL commands).
class SpylPaneHost {
public:
    virtual ~SpylPaneHost() = default;
    // Command 15: the focused window's device; false when none.
    virtual bool FocusedDevice(DeviceInfo& out) = 0;
    // Command 30 with the PTZ code.
    virtual void SendPtz(int code) = 0;
    // Commands 50, 51, 52, 54, 57 of the phone buttons.
    virtual void SendPhoneCommand(int command) = 0;
    // Command 62: the talk-state record; null when the panel has none.
    virtual const TalkState* Talk() = 0;
    // The voice module's conditions that keep the pad shown for a phone.
    virtual bool ForcePtzMode() = 0;
    // Action 3: the application is told a device changed its presets.
    virtual void PostDeviceNodeEvent(const DeviceInfo& device, int action) = 0;
};

struct CallResult {
    bool ok = false;
    bool answered = false;      // false: no reply from the server
    std::string subCode;
    CString message;
};

class SpylPlatform {
public:
    virtual ~SpylPlatform() = default;
    virtual CallResult SetPreset(const std::string& deviceNum) = 0;
    virtual CallResult GetCruises(const std::string& deviceNum, std::vector<CruiseInfo>& out) = 0;
    virtual CallResult StartCruise(const std::string& deviceNum, int cruiseGr, bool force) = 0;
};

class SpylPlatformCalls : public SpylPlatform {
public:
    CallResult SetPreset(const std::string& deviceNum) override;
    CallResult GetCruises(const std::string& deviceNum, std::vector<CruiseInfo>& out) override;
    CallResult StartCruise(const std::string& deviceNum, int cruiseGr, bool force) override;
};

struct ChoiceEntry {
    int id;
    CString name;               // empty: the id is shown
};

class SpylPrompts {
public:
    virtual ~SpylPrompts() = default;
    virtual void Message(const CString& caption, const CString& text, bool error) = 0;
    virtual bool Confirm(const CString& text) = 0;
    // The list selector; false when cancelled, else the chosen id.
    virtual bool Choose(const CString& title, const CString& label, const std::vector<ChoiceEntry>& entries,
                        int& chosenId) = 0;
};

enum class PaneMode { Ptz = 132, Phone = 300 };

struct PhoneButtons {
    CString voiceText;
    bool voiceEnabled = true;
    bool blinkMessage = false;
    CString flagText;
};

// The voice conditions that keep the pad shown for a phone: the voice module failed to start
// (-2) or its SIP registration failed (-1); the phone buttons could not work then.
bool VoiceForcesPtz(int voiceState);
// The mode and the phone buttons for the focused device and the talk state.
PaneMode ModeFor(bool hasDevice, const DeviceInfo& device, bool forcePtz, const TalkState* talk);
PhoneButtons PhoneButtonsFor(const std::string& phone, const TalkState& talk);

class SpylCloudActions {
public:
    SpylCloudActions(SpylPaneHost& host, SpylPlatform& platform, SpylPrompts& prompts)
        : m_host(host), m_platform(platform), m_prompts(prompts) {}

    void SetPreset();
    void ChooseCruise();
    void VoiceButton();
    bool Busy() const { return m_busy; }

private:
    // The focused PTZ device, or false after telling the operator why not.
    bool PtzDevice(DeviceInfo& device);
    // Runs action on the focused PTZ device, one action at a time.
    void WithPtzDevice(const std::function<void(const DeviceInfo&)>& action);
    void SetPresetOn(const DeviceInfo& device);
    void ChooseCruiseOn(const DeviceInfo& device);

    SpylPaneHost& m_host;
    SpylPlatform& m_platform;
    SpylPrompts& m_prompts;
    bool m_busy = false;
};

}  // namespace spyl
