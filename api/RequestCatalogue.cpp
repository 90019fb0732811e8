/*
 * Makes a request object from a factory code. CreateRequest checks the range and calls the table
 * entry at that index, and each entry is the Make function of one request class. The position in
 * the table is the code itself, so a row inserted or removed in the middle would shift the codes
 * of the rows after it. The table is constant and no pointer is kept here, so the new object
 * belongs to the caller, who must test it for null.
 */
#include "api/RequestCatalogue.h"

#include <new>

#include "api/httpRequest_Session.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_Ptz.h"
#include "api/httpRequest_Record.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_District.h"
#include "api/httpRequest_Alarm.h"
#include "api/httpRequest_Log.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Media.h"

namespace {

// One function per request class, all with the same signature, so that classes of different types
// fit in one table. T must derive from httpRequest, have a default constructor and be fully
// defined at this point, which is what the request headers above are included for.
template <typename T>
httpRequest* Make() {
    // The nothrow form gives null instead of std::bad_alloc when the object itself cannot be
    // allocated. An exception from the constructor of T would still reach the caller.
    return new (std::nothrow) T;
}

// Indexed by factory code; the request id of each class is its code + 73.
httpRequest* (*const kFactories[kRequestCodes])() = {
    Make<httpRequest_Login>,                       // 0
    Make<httpRequest_Logout>,                      // 1
    Make<httpRequest_UpdatePassword>,              // 2
    Make<httpRequest_HeartBeat>,                   // 3
    Make<httpRequest_GetDeviceList>,               // 4
    Make<httpRequest_GetDeviceTreeList>,           // 5
    Make<httpRequest_GetDeviceGroupList>,          // 6
    Make<httpRequest_GetDevUrl>,                   // 7
    Make<httpRequest_DeviceUpdate>,                // 8
    Make<httpRequest_DevicePTZ>,                   // 9
    Make<httpRequest_DeviceGetPreset>,             // 10
    Make<httpRequest_DeviceSetPreset>,             // 11
    Make<httpRequest_DeviceDelPreset>,             // 12
    Make<httpRequest_DeviceUsePreset>,             // 13
    Make<httpRequest_DeviceGetCruise>,             // 14
    Make<httpRequest_DeviceSetCruise>,             // 15
    Make<httpRequest_DeviceDelCruise>,             // 16
    Make<httpRequest_DeviceStartCruise>,           // 17
    Make<httpRequest_DeviceIrisFocusCtrl>,         // 18
    Make<httpRequest_DeviceLock>,                  // 19
    Make<httpRequest_DeviceUnlock>,                // 20
    Make<httpRequest_ExcuteStore>,                 // 21
    Make<httpRequest_BreakStore>,                  // 22
    Make<httpRequest_FileQuery>,                   // 23
    Make<httpRequest_FileQtyQuery>,                // 24
    Make<httpRequest_LocalFileReq>,                // 25
    Make<httpRequest_LocalFileQuery>,              // 26
    Make<httpRequest_LocalFilePlay>,               // 27
    Make<httpRequest_LocalFileCtrl>,               // 28
    Make<httpRequest_GetChannel>,                  // 29
    Make<httpRequest_DecoderAddDevice>,            // 30
    Make<httpRequest_DecoderStopDevice>,           // 31
    Make<httpRequest_DecoderTearDown>,             // 32
    Make<httpRequest_GetClientVersion>,            // 33
    Make<httpRequest_DistrictRename>,              // 34
    Make<httpRequest_DistrictAdd>,                 // 35
    Make<httpRequest_DistrictRemove>,              // 36
    Make<httpRequest_MoveDistrict>,                // 37
    Make<httpRequest_MoveDevice>,                  // 38
    Make<httpRequest_RenameDevice>,                // 39
    Make<httpRequest_GroupCreate>,                 // 40
    Make<httpRequest_GroupModify>,                 // 41
    Make<httpRequest_GroupRemove>,                 // 42
    Make<httpRequest_GroupOrder>,                  // 43
    Make<httpRequest_GroupAddDevice>,              // 44
    Make<httpRequest_GroupBatchAddDevice>,         // 45
    Make<httpRequest_GroupMoveDevice>,             // 46
    Make<httpRequest_GroupDeleteDevice>,           // 47
    Make<httpRequest_GroupBatchDeleteDevice>,      // 48
    Make<httpRequest_GetAlarm>,                    // 49
    Make<httpRequest_SetAlarmRead>,                // 50
    Make<httpRequest_SetQueryAlarmsRead>,          // 51
    Make<httpRequest_GetSubscription>,             // 52
    Make<httpRequest_UpdateSubscription>,          // 53
    Make<httpRequest_LogList>,                     // 54
    Make<httpRequest_FtpList>,                     // 55
    Make<httpRequest_FtpUpLoad>,                   // 56
    Make<httpRequest_TalkStart>,                   // 57
    Make<httpRequest_TalkStop>,                    // 58
    Make<httpRequest_TalkStorage>,                 // 59
    Make<httpRequest_StopTalkStorage>,             // 60
    Make<httpRequest_ValidStreamLink>,             // 61
    Make<httpRequest_DeviceVideoImageList>,        // 62
    Make<httpRequest_Download>,                    // 63
    Make<httpRequest_getUserInfo>,                 // 64
    Make<httpRequest_getTodayClass>,               // 65
    Make<httpRequest_getReport>,                   // 66
    Make<httpRequest_getTalkInfo>,                 // 67
    Make<httpRequest_getAllTalkInfo>,              // 68
    Make<httpRequest_phonePlay>,                   // 69
    Make<httpRequest_tenant>,                      // 70
    Make<httpRequest_DeviceZoom>,                  // 71
};

}  // namespace

// To add a request, append its row and raise kRequestCodes with it. More rows than the constant
// allows do not compile, but fewer do: the entries left over are null, and calling one is
// undefined behaviour.
httpRequest* CreateRequest(int code) {
    // The code is a signed int, so both ends are tested; 71 is the last one accepted. This takes a
    // factory code, not a request id: the login has id 73 and code 0, the tenant request id 143
    // and code 70. An id passed by mistake is 73 or more and gives null.
    if (code < 0 || code >= kRequestCodes)
        return nullptr;
    return kFactories[code]();
}
