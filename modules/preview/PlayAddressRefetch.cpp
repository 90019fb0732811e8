/*
 * Makes the blocking platform calls behind a replay. CheckPhoneStreamValid asks whether a phone's
 * stream is still there; FetchNewPlayAddress tears the old stream down, pauses, then asks for an
 * address by the route that fits the device type. Both reduce the receiver's answer to a small
 * result code and release the receiver before returning.
 */
#include "modules/preview/PlayAddressRefetch.h"

#include "api/Receiver.h"
#include "api/Records_Device.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_Media.h"
#include "api/httpRequest_Misc.h"
#include "common/RunLog.h"
#include "platform/PumpWait.h"

namespace spyl {

namespace {

constexpr int kValidStreamCall = 61;
constexpr int kPhonePlayCall = 69;
constexpr int kStreamCheckTimeoutSec = 6;
constexpr int kAddressTimeoutSec = 30;
constexpr int kTearDownAttempts = 5;
constexpr DWORD kTearDownRetryMs = 200;
constexpr DWORD kBeforeAddressMs = 500;

// Waits while the window messages keep flowing.
void PumpFor(DWORD ms) {
    // The condition is never true, so the wait lasts the full time.
    platform::PumpUntil([] { return false; }, ms);
}

bool TearDown(const DeviceInfo& device) {
    for (int attempt = 1; attempt <= kTearDownAttempts; ++attempt) {
        SyncReceiver r;
        bool sent = ApiDecoderTearDown(0, device.value, "1", "", &r) >= 0;
        bool done = sent && (r.IsSuccess() || r.Result().GetSubCode() == "02");
        r.ReleaseAll();
        if (done)
            return true;
        WriteRunLog("stream tear-down of %s failed, attempt %d", device.value.c_str(), attempt);
        // No pause follows the last attempt: five failures cost four pauses, 800 ms on top of the
        // calls.
        if (attempt < kTearDownAttempts)
            PumpFor(kTearDownRetryMs);
    }
    return false;
}

}  // namespace

int CheckPhoneStreamValid(const std::string& phoneId) {
    auto* request = static_cast<httpRequest_ValidStreamLink*>(CreateRequest(kValidStreamCall));
    if (!request)
        return -1;
    request->phoneId = phoneId;
    SyncReceiver r;
    // Stays -1 unless an answer really came, so a timeout is not taken for a stream that is gone.
    int result = -1;
    if (SendRequest(0, request, &r, kStreamCheckTimeoutSec) == 1 && r.IsSuccess())
        result = r.GetNumber() ? 1 : 0;
    r.ReleaseAll();
    return result;
}

int FetchNewPlayAddress(const DeviceInfo& device, std::string& url) {
    if (!TearDown(device))
        return -1;
    PumpFor(kBeforeAddressMs);
    SyncReceiver r;
    // Remains -1 when no phone request could be created, which rules out result 1 below.
    int sent = -1;
    if (device.deviceType == DeviceInfo::kPhoneType) {
        if (auto* request = static_cast<httpRequest_phonePlay*>(CreateRequest(kPhonePlayCall))) {
            request->phoneid = device.value;
            sent = SendRequest(0, request, &r, kAddressTimeoutSec);
        }
    } else {
        sent = ApiGetDevUrl(0, device.value, 0, 0, &r, kAddressTimeoutSec);
    }
    std::string subCode = r.Result().GetSubCode();
    int result = -3;
    // Sub-code "03" is accepted like a success and its text taken as the address. In the other
    // cases url keeps its old value.
    if (sent >= 0 && (r.IsSuccess() || subCode == "03")) {
        url = r.GetText();
        result = 1;
    } else if (subCode == "02") {
        result = -2;
    }
    r.ReleaseAll();
    return result;
}

}  // namespace spyl
