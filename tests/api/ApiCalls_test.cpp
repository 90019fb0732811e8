// Every Api* function of the device, media, alarm, log and user families, and the requests
// their callers make directly: what the stand-in captured (method, address, query, token
// header, body) and that the call came back successful.
#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/DownloadJob.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Alarm.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_District.h"
#include "api/httpRequest_Log.h"
#include "api/httpRequest_Media.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Ptz.h"
#include "api/httpRequest_Record.h"
#include "tests/api/ApiFixture.h"

#include <functional>
#include <string>

namespace {

// How long a call may take here: the calls' own time-outs are not what these cases check, and
// with the suite on two loaded cores a queued call answered at once took over 5 s to come back.
constexpr int kWaitSec = 60;

using apitest::Ansi;

// Kept as text because a number of this size, about 3.4e19, does not fit even an unsigned 64-bit
// integer.
const char kCam[] = "34020000001320000001";
const char kDecoder[] = "34020000001180000001";
// The keys a kEnvelope body carries around its own. The table test checks that they are present
// and takes them out before it compares, so the rows need not state their values. A kJson body
// must have none of them.
const char* const kEnvelopeKeys[] = {"app_key", "format", "v", "sign_method", "timestamp", "token"};

// Selects how the body is checked: kNone wants it empty, kText wants the exact text, and kJson and
// kEnvelope compare parsed JSON. Only kEnvelope also expects the keys of kEnvelopeKeys.
enum Body { kNone, kJson, kEnvelope, kText };

// One call and the request it must cause. The rows are filled by position, so a field added in the
// middle shifts the values after it in each row.
struct Row {
    const char* name;
    std::function<int(Receiver&)> call;
    const char* method;
    const char* path;   // the raw path as sent
    // Percent escapes are kept as sent, such as %20 for the space inside a recording's time.
    const char* query;  // the address query, "{token}" standing for the login token
    // Checked both ways: with false, the request must not have the header at all.
    bool tokenHeader;
    Body kind;
    // JSON is parsed before it is compared, so line breaks and the order of keys are free, while
    // for kText each character counts, down to the last "&". The method key is compared like the
    // others and need not repeat the path: /device/list is asked with device/treeList.
    const char* body;  // kJson/kEnvelope: the own keys as JSON; kText: the body as sent
    const char* code;  // the receiver's result code afterwards
};

// Makes a request of a code, lets fill set its fields and sends it synchronously.
template <typename T>
std::function<int(Receiver&)> Direct(int code, std::function<void(T&)> fill) {
    // Captured by copy, because the lambda lives on in kRows long after Direct has returned.
    // References to code and fill would then point at dead parameters.
    return [code, fill](Receiver& r) {
        // The cast is not checked. T must be the class that CreateRequest makes for this code, so
        // change the number and the type of a row together; a mismatch would still compile and
        // then write fields into an object of another class.
        T* request = static_cast<T*>(CreateRequest(code));
        // Fields that fill does not touch keep the values the request was made with. Several rows
        // rely on this to check defaults, such as the preset rows that are left at -2.
        fill(*request);
        return SendRequest(2, request, &r, kWaitSec);
    };
}

// Replaces the first match only. An empty what changes nothing; without that test, find would
// match at position 0 and an empty token would turn "a=1" into "{token}a=1".
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    size_t at = text.find(what);
    if (!what.empty() && at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The parser's own result is dropped here. The table test checks instead that the value it gets
// back is an object.
Json::Value ParseUtf8(const char* text) {
    Json::Value v;
    ParseJsonText(text, strlen(text), v);
    return v;
}

// The space between date and time matters in an address: the ApiFileQuery row expects
// 2026-12-09%2000:00:00 in its query, while the JSON bodies carry the same text unescaped.
const std::string kTime1 = "2026-12-09 00:00:00";
const std::string kTime2 = "2026-12-12 00:00:00";

// Rows either call an Api function or use Direct to set the request's fields by hand. The first
// argument of ApiGetDevUrl shows how much the way of sending matters: with 0 the parameters go in
// a POST body and the token in a header, with 4 both go in the query of a GET. A field that must
// not be sent is checked by its absence from the expected text.
const Row kRows[] = {
    // Devices.
    {"ApiGetDevUrl queue", [](Receiver& r) { return ApiGetDevUrl(0, "1001", 0, 0, &r, kWaitSec); }, "POST",
     "/api/dict/mediaPlay", "", true, kText, "deviceid=1001&freetime=0&networktype=0&rate=512&resolution=0&",
     "1"},
    {"ApiGetDevUrl one-shot", [](Receiver& r) { return ApiGetDevUrl(4, "1001", 0, 0, &r, 35); }, "GET",
     "/api/dict/mediaPlay", "deviceid=1001&freetime=0&networktype=0&rate=512&resolution=0&token={token}",
     false, kText, "", "1"},
    {"device tree", Direct<httpRequest_GetDeviceTreeList>(5, [](httpRequest_GetDeviceTreeList&) {}), "POST",
     "/api/mobrix/cameraTree", "", true, kNone, "", "1"},
    {"device groups", Direct<httpRequest_GetDeviceGroupList>(6, [](httpRequest_GetDeviceGroupList&) {}),
     "POST", "/device/groupList", "", true, kEnvelope, R"({"method":"device/groupList"})", "1"},
    {"device list paged",
     Direct<httpRequest_GetDeviceList>(4,
                                       [](httpRequest_GetDeviceList& q) {
                                           // Result type 0 asks for one page, so numPerPage and
                                           // pageNum are expected in the body beside it.
                                           q.resultType = 0;
                                           q.numPerPage = 20;
                                           q.pageNum = 1;
                                           // The name goes through Ansi on its way in and must
                                           // arrive in the body as the same characters the row
                                           // writes.
                                           q.deviceName = Ansi("东街");
                                       }),
     "POST", "/device/list", "", true, kEnvelope,
     R"({"method":"device/treeList","deviceName":"东街","resultType":0,"numPerPage":20,"pageNum":1})", "1"},
    {"device list whole",
     Direct<httpRequest_GetDeviceList>(4,
                                       [](httpRequest_GetDeviceList& q) {
                                           // Both paging numbers are set and yet must not be sent,
                                           // since resultType is left at its default, expected as
                                           // 1, which asks for the whole list. The row after this
                                           // one sets -1, and there resultType itself is left out.
                                           q.numPerPage = 20;
                                           q.pageNum = 1;
                                       }),
     "POST", "/device/list", "", true, kEnvelope, R"({"method":"device/treeList","resultType":1})", "1"},
    {"device list no result type",
     Direct<httpRequest_GetDeviceList>(4, [](httpRequest_GetDeviceList& q) { q.resultType = -1; }), "POST",
     "/device/list", "", true, kEnvelope, R"({"method":"device/treeList"})", "1"},
    {"device update",
     Direct<httpRequest_DeviceUpdate>(8,
                                      [](httpRequest_DeviceUpdate& q) {
                                          q.deviceNum = kCam;
                                          q.deviceName = Ansi("东街口");
                                      }),
     "POST", "/device/update", "", true, kEnvelope,
     R"({"method":"device/update","deviceNum":"34020000001320000001","deviceName":"东街口"})", "1"},
    // Districts and groups.
    {"ApiDistrictRename", [](Receiver& r) { return ApiDistrictRename(12, Ansi("新街道"), &r); }, "POST",
     "/district/rename", "", true, kEnvelope, R"({"method":"district/rename","id":12,"newName":"新街道"})",
     "1"},
    {"ApiDistrictAdd", [](Receiver& r) { return ApiDistrictAdd(350102, Ansi("温泉街道"), &r); }, "POST",
     "/district/add", "", true, kEnvelope, R"({"method":"district/add","pid":350102,"name":"温泉街道"})",
     "1"},
    {"ApiMoveDevice", [](Receiver& r) { return ApiMoveDevice(35010201, 35010202, kCam, &r); }, "POST",
     "/district/moveDevice", "", true, kEnvelope,
     R"({"method":"district/moveDevice","id":35010201,"newId":35010202,"deviceNum":"34020000001320000001"})",
     "1"},
    {"ApiRenameDevice", [](Receiver& r) { return ApiRenameDevice(kCam, Ansi("东街口大门"), &r); }, "POST",
     "/district/renameDevice", "", true, kEnvelope,
     R"({"method":"district/renameDevice","deviceNum":"34020000001320000001","newName":"东街口大门"})", "1"},
    {"ApiDistrictRemove", [](Receiver& r) { return ApiDistrictRemove(35010203, &r); }, "POST", "/district/remove", "",
     true, kEnvelope, R"({"method":"district/remove","id":35010203})", "1"},
    {"ApiMoveDistrict", [](Receiver& r) { return ApiMoveDistrict(35010203, 35010201, &r); }, "POST",
     "/district/moveDistrict", "", true, kEnvelope,
     R"({"method":"district/moveDistrict","id":35010203,"newPid":35010201})", "1"},
    {"district remove",
     Direct<httpRequest_DistrictRemove>(36, [](httpRequest_DistrictRemove& q) { q.id = 7; }), "POST",
     "/district/remove", "", true, kEnvelope, R"({"method":"district/remove","id":7})", "1"},
    {"district move",
     Direct<httpRequest_MoveDistrict>(37,
                                      [](httpRequest_MoveDistrict& q) {
                                          // The ApiMoveDistrict row expects a body without this
                                          // key. Here the field is filled, so it must be sent.
                                          q.account = "operator";
                                          q.id = 7;
                                          q.newPid = 350102;
                                      }),
     "POST", "/district/moveDistrict", "", true, kEnvelope,
     R"({"method":"district/moveDistrict","account":"operator","id":7,"newPid":350102})", "1"},
    {"group create",
     Direct<httpRequest_GroupCreate>(40, [](httpRequest_GroupCreate& q) { q.name = Ansi("夜巡"); }), "POST",
     "/group/create", "", true, kEnvelope, R"({"method":"group/create","name":"夜巡"})", "1"},
    {"group add device",
     Direct<httpRequest_GroupAddDevice>(44,
                                        [](httpRequest_GroupAddDevice& q) {
                                            q.id = 11;
                                            q.deviceNum = kCam;
                                        }),
     "POST", "/group/addDevice", "", true, kEnvelope,
     R"({"method":"group/addDevice","id":11,"deviceNum":"34020000001320000001"})", "1"},
    // PTZ, presets, cruises, lock.
    {"ApiDevicePTZ", [](Receiver& r) { return ApiDevicePTZ(0, kCam, 1, 63, 1, &r); }, "GET",
     "/api/dict/deviceCtrlPtz", "deviceid=34020000001320000001&operator=1&speed=63&token={token}", false,
     kText, "", "1"},
    {"ApiDeviceZoom", [](Receiver& r) { return ApiDeviceZoom("1001", 1, 63, 0, &r); }, "GET",
     "/api/dict/deviceCtrlZoom", "deviceid=1001&operator=1&speed=63&token={token}", false, kText, "", "1"},
    {"ApiDeviceIrisFocusCtrl", [](Receiver& r) { return ApiDeviceIrisFocusCtrl("1001", 6, 0, 0, 0, &r); },
     "GET", "/api/dict/deviceCtrlFocus", "deviceid=1001&operator=6&speed=3&token={token}", false, kText, "",
     "1"},
    {"iris without speed",
     Direct<httpRequest_DeviceIrisFocusCtrl>(18,
                                             [](httpRequest_DeviceIrisFocusCtrl& q) {
                                                 q.deviceid = "1001";
                                                 // Sent under the name operator. The speed is not
                                                 // set, so the query must have no speed key, whereas
                                                 // the ApiDeviceIrisFocusCtrl row passes zeros after
                                                 // its operator and expects speed=3.
                                                 q.operatorCode = 2;
                                             }),
     "GET", "/api/dict/deviceCtrlFocus", "deviceid=1001&operator=2&token={token}", false, kText, "", "1"},
    {"ApiDeviceSetPreset", [](Receiver& r) { return ApiDeviceSetPreset(kCam, 4, "", &r); }, "POST",
     "/device/setPreset", "", true, kEnvelope,
     R"({"method":"device/setPreset","deviceNum":"34020000001320000001","presetId":4,"presetName":"NAME"})",
     "1"},
    {"set preset left at -2",
     Direct<httpRequest_DeviceSetPreset>(11, [](httpRequest_DeviceSetPreset& q) { q.deviceNum = kCam; }),
     "POST", "/device/setPreset", "", true, kEnvelope,
     R"({"method":"device/setPreset","deviceNum":"34020000001320000001"})", "1"},
    {"delete preset left at -2",
     Direct<httpRequest_DeviceDelPreset>(12, [](httpRequest_DeviceDelPreset& q) { q.deviceNum = kCam; }),
     "POST", "/device/delPreset", "", true, kEnvelope,
     R"({"method":"device/delPreset","deviceNum":"34020000001320000001","presetId":-2})", "1"},
    {"get presets",
     Direct<httpRequest_DeviceGetPreset>(10,
                                         [](httpRequest_DeviceGetPreset& q) {
                                             q.deviceNum = kCam;
                                             // The value that means "not given" differs between
                                             // the preset requests. Here -1 keeps presetId out of
                                             // the body and in the set row -2 does, but the delete
                                             // row expects -2 to be sent like any other number. A
                                             // shared rule for the three would break one of these
                                             // rows.
                                             q.presetId = -1;
                                         }),
     "POST", "/device/getPreset", "", true, kEnvelope,
     R"({"method":"device/getPreset","deviceNum":"34020000001320000001"})", "1"},
    {"ApiDeviceGetCruise", [](Receiver& r) { return ApiDeviceGetCruise(0, kCam, -2, &r, kWaitSec); }, "POST",
     "/device/getCruise", "", true, kEnvelope,
     R"({"method":"device/getCruise","deviceNum":"34020000001320000001"})", "1"},
    {"set cruise",
     Direct<httpRequest_DeviceSetCruise>(15,
                                         [](httpRequest_DeviceSetCruise& q) {
                                             q.deviceNum = kCam;
                                             q.cruiseGrName = Ansi("白天");
                                             // One text with commas, not a JSON array; speed and
                                             // time beside it are sent as numbers.
                                             q.presetIds = "1,2";
                                             q.speed = 5;
                                             q.time = 10;
                                         }),
     "POST", "/device/setCruise", "", true, kEnvelope,
     R"({"method":"device/setCruise","deviceNum":"34020000001320000001","cruiseGrName":"白天",
         "presetIds":"1,2","speed":5,"time":10})",
     "1"},
    {"ApiDeviceStartCruise", [](Receiver& r) { return ApiDeviceStartCruise(kCam, 2, 0, &r); }, "POST",
     "/device/startCruise", "", true, kEnvelope,
     R"({"method":"device/startCruise","deviceNum":"34020000001320000001","cruiseGr":2,
         "isForceCtrl":"false"})",
     "1"},
    {"ApiDeviceLock", [](Receiver& r) { return ApiDeviceLock(kCam, 3, 30, &r); }, "POST", "/device/lock", "",
     true, kEnvelope,
     R"({"method":"device/lock","deviceNum":"34020000001320000001","isForceCtrl":"true","lockTime":30})",
     "1"},
    {"ApiDeviceUnlock", [](Receiver& r) { return ApiDeviceUnlock(kCam, &r); }, "POST", "/device/unLock", "",
     true, kEnvelope, R"({"method":"device/unLock","deviceNum":"34020000001320000001"})", "1"},
    // Decoders.
    {"ApiGetChannel", [](Receiver& r) { return ApiGetChannel(kDecoder, 0, 0, 0, 0, &r); }, "POST",
     "/device/decoder/getChannel", "", true, kEnvelope,
     R"({"method":"device/decoder/getChannel","decoderNum":"34020000001180000001","resultType":1})", "1"},
    {"channels paged",
     Direct<httpRequest_GetChannel>(29,
                                    [](httpRequest_GetChannel& q) {
                                        q.decoderNum = kDecoder;
                                        // As with the device list, 0 brings the paging numbers
                                        // into the body. The ApiGetChannel row passes four zeros
                                        // and expects resultType 1 without any paging.
                                        q.resultType = 0;
                                        q.numPerPage = 16;
                                        q.pageNum = 1;
                                    }),
     "POST", "/device/decoder/getChannel", "", true, kEnvelope,
     R"({"method":"device/decoder/getChannel","decoderNum":"34020000001180000001","resultType":0,
         "numPerPage":16,"pageNum":1})",
     "1"},
    {"ApiDecoderAddDevice", [](Receiver& r) { return ApiDecoderAddDevice(kDecoder, "3", kCam, 2, &r); },
     "POST", "/device/decoder/addDevice", "", true, kEnvelope,
     R"({"method":"device/decoder/addDevice","decoderNum":"34020000001180000001","channelNum":"3",
         "deviceNum":"34020000001320000001","definition":2})",
     "1"},
    {"add device definition 1", [](Receiver& r) { return ApiDecoderAddDevice(kDecoder, "3", kCam, 1, &r); },
     "POST", "/device/decoder/addDevice", "", true, kEnvelope,
     R"({"method":"device/decoder/addDevice","decoderNum":"34020000001180000001","channelNum":"3",
         "deviceNum":"34020000001320000001"})",
     "1"},
    {"decoder stop",
     Direct<httpRequest_DecoderStopDevice>(31,
                                           [](httpRequest_DecoderStopDevice& q) {
                                               q.decoderNum = kDecoder;
                                               q.channelNum = "1";
                                           }),
     "POST", "/device/decoder/stopDevice", "", true, kEnvelope,
     R"({"method":"device/decoder/addDevice","decoderNum":"34020000001180000001","channelNum":"1"})", "1"},
    {"ApiDecoderTearDown", [](Receiver& r) { return ApiDecoderTearDown(0, "1001", "main", "rtsp://x", &r); },
     "POST", "/api/dict/mediaTeardown", "deviceid=1001&isforce=1&streamtype=main&token={token}", true, kText,
     "deviceid=1001&isforce=1&streamtype=main&", "1"},
    // Recordings.
    {"ApiFileQuery", [](Receiver& r) { return ApiFileQuery(kCam, kTime1, kTime2, "", "", 0, 2, 1, &r, kWaitSec); },
     "GET", "/api/dict/storageFindVideorecord",
     "deviceid=34020000001320000001&endtime=2026-12-12%2000:00:00&pagenum=1&pagesize=2&spaceflag=1&"
     "starttime=2026-12-09%2000:00:00&token={token}",
     true, kText, "", "1"},
    {"ApiFileQtyQuery", [](Receiver& r) { return ApiFileQtyQuery(kCam, kTime1, kTime2, "", &r); }, "POST",
     "/device/fileQtyQuery", "", true, kEnvelope,
     R"({"method":"device/fileQuery","deviceNum":"34020000001320000001","startTime":"2026-12-09 00:00:00",
         "endTime":"2026-12-12 00:00:00"})",
     "1"},
    {"ApiExcuteStore", [](Receiver& r) { return ApiExcuteStore(kCam, 30, &r); }, "POST",
     "/devicestorage/excuteStore", "", true, kJson,
     R"({"deviceNum":"34020000001320000001","networktype":1,"rate":512,"spaceflag":"1","resolution":4,
         "segmentflag":2,"segmentsize":5,"operator":0})",
     "1"},
    {"ApiBreakStore", [](Receiver& r) { return ApiBreakStore(kCam, &r); }, "POST",
     "/devicestorage/breakStore", "", true, kJson, R"({"deviceNum":"34020000001320000001","spaceflag":"1"})",
     "1"},
    {"ApiLocalFileCtrl",
     [](Receiver& r) { return ApiLocalFileCtrl(kCam, "rtsp://127.0.0.1/p/1", "", "", 30, &r); }, "POST",
     "/device/localFileCtrl", "", true, kEnvelope,
     R"({"method":"device/localFileReq","deviceNum":"34020000001320000001","rtspUri":"rtsp://127.0.0.1/p/1",
         "cseq":4,"scale":0.0,"npt":30})",
     "1"},
    {"local file control without scale and npt",
     Direct<httpRequest_LocalFileCtrl>(28,
                                       [](httpRequest_LocalFileCtrl& q) {
                                           q.deviceNum = kCam;
                                           // Negative values keep scale and npt out of the body.
                                           // Zero would not do for that: the ApiLocalFileCtrl row
                                           // expects a scale of 0.0 to be sent. The cseq field is
                                           // not set here and is still expected, as 0.
                                           q.scale = -1.0;
                                           q.npt = -1;
                                       }),
     "POST", "/device/localFileCtrl", "", true, kEnvelope,
     R"({"method":"device/localFileReq","deviceNum":"34020000001320000001","cseq":0})", "1"},
    {"local file query by time, window",
     Direct<httpRequest_LocalFileQuery>(26,
                                        [](httpRequest_LocalFileQuery& q) {
                                            q.deviceId = kCam;
                                            // Leaves sort out of the body. In the next row -1 is
                                            // sent as it stands, so the two negative values are
                                            // not interchangeable.
                                            q.sort = -2;
                                            // Request type 1 brings in fileQty and also sn, which
                                            // is expected even though it is empty. The next row
                                            // uses type 2 and expects neither key.
                                            q.reqType = 1;
                                            q.fileQty = 5;
                                            // Result type 1 goes with a window into the list,
                                            // given by listSize and lastIndex, where the paged
                                            // requests use 0 with numPerPage and pageNum.
                                            q.resultType = 1;
                                            q.listSize = 10;
                                            q.lastIndex = 3;
                                        }),
     "POST", "/device/localFileQuery", "", true, kEnvelope,
     R"({"method":"device/localFileQuery","deviceId":"34020000001320000001","reqType":1,"fileQty":5,"sn":"",
         "resultType":1,"listSize":10,"lastIndex":3})",
     "1"},
    {"local file query, other kinds",
     Direct<httpRequest_LocalFileQuery>(26,
                                        [](httpRequest_LocalFileQuery& q) {
                                            q.deviceId = kCam;
                                            q.sort = -1;
                                            q.reqType = 2;
                                            // Sent as -1 here, although the same value in the
                                            // device list request leaves the key out. Check the
                                            // row of each request before reusing such a value.
                                            q.resultType = -1;
                                        }),
     "POST", "/device/localFileQuery", "", true, kEnvelope,
     R"({"method":"device/localFileQuery","deviceId":"34020000001320000001","sort":-1,"reqType":2,
         "resultType":-1})",
     "1"},
    {"local file query by location, pages",
     Direct<httpRequest_LocalFileQuery>(26,
                                        [](httpRequest_LocalFileQuery& q) {
                                            q.deviceId = kCam;
                                            // Request type and sort are not set and are expected
                                            // as 0. In this table fileLocation is sent with
                                            // request type 0, and it is absent from the rows with
                                            // types 1 and 2.
                                            q.fileLocation = 2;
                                            q.numPerPage = 2;
                                            q.pageNum = 1;
                                            // Takes resultType out of the body and the paging with
                                            // it: numPerPage 2 and pageNum 1 are set above and
                                            // must not appear.
                                            q.resultType = -2;
                                        }),
     "POST", "/device/localFileQuery", "", true, kEnvelope,
     R"({"method":"device/localFileQuery","deviceId":"34020000001320000001","sort":0,"reqType":0,
         "fileLocation":2})",
     "1"},
    {"local file play",
     Direct<httpRequest_LocalFilePlay>(27,
                                       [](httpRequest_LocalFilePlay& q) {
                                           q.deviceNum = kCam;
                                           // No end time is set and none is expected, but
                                           // fileLocation must appear with the value 0 although
                                           // the row does not set it.
                                           q.startTime = kTime1;
                                       }),
     "POST", "/device/localFilePlay", "", true, kEnvelope,
     R"({"method":"device/localFilePlay","deviceNum":"34020000001320000001","startTime":"2026-12-09 00:00:00",
         "fileLocation":0})",
     "1"},
    // Alarms and subscriptions.
    {"ApiGetAlarm",
     [](Receiver& r) { return ApiGetAlarm(0, kCam, kTime1, kTime2, 9, -1, 0, 20, 1, "", "", &r, kWaitSec); }, "POST",
     "/alarm/getAlarm", "", true, kEnvelope,
     R"({"method":"alarm/getAlarm","deviceNums":"34020000001320000001","startTime":"2026-12-09 00:00:00",
         "endTime":"2026-12-12 00:00:00","timeSort":0,"resultType":0,"isRead":-1,
         "numPerPage":20,"pageNum":1})",
     "1"},
    {"alarms unfiltered, whole list",
     [](Receiver& r) { return ApiGetAlarm(0, "", "", "", 0, 2, 1, 20, 1, "35010201", "2,5", &r, kWaitSec); }, "POST",
     "/alarm/getAlarm", "", true, kEnvelope,
     R"({"method":"alarm/getAlarm","timeSort":0,"resultType":1,"districtId":"35010201",
         "alarmTypeString":"2,5"})",
     "1"},
    {"ApiSetAlarmRead", [](Receiver& r) { return ApiSetAlarmRead(0, "7001,7002", &r); }, "POST",
     "/alarm/setAlarmRead", "", true, kEnvelope,
     R"({"method":"alarm/setAlarmRead","deviceAlarmIds":"7001,7002"})", "1"},
    {"ApiSetQueryAlarmsRead",
     [](Receiver& r) { return ApiSetQueryAlarmsRead(kCam, kTime1, kTime2, "", "", "", &r); }, "POST",
     "/alarm/setQueryAlarmsRead", "", true, kEnvelope,
     R"({"method":"alarm/getAlarm","deviceNums":"34020000001320000001","startTime":"2026-12-09 00:00:00",
         "endTime":"2026-12-12 00:00:00","isRead":0})",
     "1"},
    {"ApiGetSubscription", [](Receiver& r) { return ApiGetSubscription("", "", "", &r); }, "POST",
     "/subscription/getSubscription", "", true, kEnvelope, R"({"method":"subscription/get","status":0})",
     "1"},
    {"ApiUpdateSubscription", [](Receiver& r) { return ApiUpdateSubscription(kCam, "", "1,2", &r); }, "POST",
     "/subscription/update", "", true, kEnvelope,
     R"({"method":"subscription/update","deviceNum":"34020000001320000001","pushType":"1,2"})", "1"},
    // Logs and FTP.
    {"ApiLogList",
     [](Receiver& r) {
         // The first nine arguments are neighbouring texts, so two of them swapped would still
         // compile. This row pins down the third, which must come out as logUserNameLike, the
         // seventh as logLevel, and the last two as the time range. The empty ones must leave no
         // key behind.
         return ApiLogList("", "", "operator", "", "", "", "INFO", "2026-12-11 00:00:00",
                           "2026-12-11 23:59:59", 20, 1, &r);
     },
     "POST", "/log/list", "", true, kEnvelope,
     R"({"method":"log/list","startTime":"2026-12-11 00:00:00","endTime":"2026-12-11 23:59:59","resultType":0,
         "numPerPage":20,"pageNum":1,"logUserNameLike":"operator","logLevel":"INFO","timeSort":0})",
     "1"},
    {"log list, resultType -1",
     Direct<httpRequest_LogList>(54,
                                 [](httpRequest_LogList& q) {
                                     // Sent as -1, and without paging numbers.
                                     q.resultType = -1;
                                     q.id = -2;
                                     // With -2, id and timeSort both stay out of the body. The
                                     // ApiLogList row expects a timeSort of 0, so zero counts as a
                                     // value there.
                                     q.timeSort = -2;
                                     q.logLevel = "WARN";
                                 }),
     "POST", "/log/list", "", true, kEnvelope, R"({"method":"log/list","resultType":-1,"logLevel":"WARN"})",
     "1"},
    {"ApiFtpList", [](Receiver& r) { return ApiFtpList(0, "", "", 0, "", "", 20, 1, &r); }, "POST",
     "/ftp/list", "", true, kEnvelope,
     R"({"method":"ftp/list","districtId":0,"resultType":0,"numPerPage":20,"pageNum":1})", "1"},
    {"QueryPhoneFiles of a phone, page 2",
     [](Receiver& r) {
         DeviceInfo phone;
         // The type has to be set for the call to go out at all: the case about phone files
         // further down expects -1 for other types.
         phone.deviceType = DeviceInfo::kPhoneType;
         // For a phone this number is used as the account, so the body must say accountId 201 and
         // not name a device.
         phone.deviceId = 201;
         // The last two numbers are the page size and the page, in that order: 50 and 2 become
         // numPerPage 50 and pageNum 2.
         return QueryPhoneFiles(phone, "2026-12-11 00:00:00", "2026-12-11 23:59:59", 50, 2, &r);
     },
     "POST", "/ftp/list", "", true, kEnvelope,
     R"({"method":"ftp/list","accountId":201,"districtId":0,"uploadtimeStart":"2026-12-11 00:00:00",
         "uploadtimeEnd":"2026-12-11 23:59:59","resultType":0,"numPerPage":50,"pageNum":2})", "1"},
    {"ftp list with success flag",
     Direct<httpRequest_FtpList>(55,
                                 [](httpRequest_FtpList& q) {
                                     q.accountId = 201;
                                     q.fileName = Ansi("巡逻");
                                     // Zero lets the success flag through. The other FTP list rows
                                     // do not touch this field and expect no successFlag key.
                                     q.leaveOutSuccessFlag = 0;
                                     // Expected in the body as the text "false", not as a JSON
                                     // boolean.
                                     q.successFlag = false;
                                     // Leaves out resultType and the paging. The districtId of 0
                                     // is still expected, though it is not set here.
                                     q.resultType = -2;
                                 }),
     "POST", "/ftp/list", "", true, kEnvelope,
     R"({"method":"ftp/list","accountId":201,"fileName":"巡逻","districtId":0,"successFlag":"false"})", "1"},
    {"ApiFtpUpLoad", [](Receiver& r) { return ApiFtpUpLoad(35010201, &r, 12.5, Ansi("巡逻现场.mp4")); },
     "POST", "/ftp/upload", "", true, kEnvelope,
     R"({"method":"ftp/upload","fileName":"巡逻现场.mp4","fileLength":12.5,"districtId":35010201,"subFlag":0})",
     "1"},
    // Pictures and stream links.
    {"ApiDeviceVideoImageList",
     [](Receiver& r) { return ApiDeviceVideoImageList("2026-12-10", "2026-12-11", &r); }, "POST",
     "/deviceVideoImage/list", "", true, kEnvelope,
     R"({"method":"deviceVideoImage/list","startTime":"2026-12-10","endTime":"2026-12-11","resultType":1})",
     "1"},
    {"pictures of a device, paged",
     Direct<httpRequest_DeviceVideoImageList>(62,
                                              [](httpRequest_DeviceVideoImageList& q) {
                                                  q.deviceId = 5;
                                                  q.resultType = 0;
                                                  // Zero is sent as a number here and does not mean
                                                  // "not given": resultType 0 brings in both paging
                                                  // keys, each with the value 0.
                                                  q.numPerPage = 0;
                                              }),
     "POST", "/deviceVideoImage/list", "", true, kEnvelope,
     R"({"method":"deviceVideoImage/list","deviceId":5,"resultType":0,"numPerPage":0,"pageNum":0})", "1"},
    {"stream link",
     Direct<httpRequest_ValidStreamLink>(
         61, [](httpRequest_ValidStreamLink& q) { q.phoneId = "34020000001370000201"; }),
     "POST", "/device/validStreamLink", "", true, kEnvelope,
     R"({"method":"device/validStreamLink","phoneId":"34020000001370000201"})", "1"},
    // Version, user, classes, talk, tenants.
    {"client version",
     Direct<httpRequest_GetClientVersion>(
         33, [](httpRequest_GetClientVersion& q) { q.keyName = "ZP_GQGRMDC_ZOT"; }),
     "POST", "/version/getClientVersion", "", true, kEnvelope,
     R"({"method":"getClientVersion","keyName":"ZP_GQGRMDC_ZOT"})", "1"},
    {"user information",
     Direct<httpRequest_getUserInfo>(64, [](httpRequest_getUserInfo& q) { q.userId = "operator"; }), "GET",
     "/api/mobrix/userInfo/operator", "", true, kNone, "", "1"},
    {"today's classes",
     Direct<httpRequest_getTodayClass>(65, [](httpRequest_getTodayClass& q) { q.user = "x"; }), "GET",
     "/api/mobrix/notOverClassToday", "token={token}", false, kNone, "", "1"},
    {"talk information",
     Direct<httpRequest_getTalkInfo>(67, [](httpRequest_getTalkInfo& q) { q.talkId = "42"; }), "GET",
     "/api/mobrix/talkInfo/42", "", true, kNone, "", "1"},
    {"all talk information", Direct<httpRequest_getAllTalkInfo>(68, [](httpRequest_getAllTalkInfo&) {}),
     "GET", "/api/mobrix/allTalksInfo", "", true, kNone, "", "1"},
    {"ApiPhonePlay queue", [](Receiver& r) { return ApiPhonePlay(0, "34020000001370000201", &r, kWaitSec); }, "POST",
     "/api/dict/talkPlay", "", true, kText, "phoneid=34020000001370000201&", "1"},
    {"ApiPhonePlay one-shot", [](Receiver& r) { return ApiPhonePlay(4, "34020000001370000201", &r, 35); },
     "POST", "/api/dict/talkPlay", "phoneid=34020000001370000201&token={token}", false, kText,
     "phoneid=34020000001370000201&", "1"},
    {"ApiTalkStart", [](Receiver& r) { return ApiTalkStart("100", "200", &r); }, "POST",
     "/api/dict/talkStart", "pcid=100&phoneid=200&token={token}", false, kText, "pcid=100&phoneid=200&", "1"},
    {"ApiTalkStop", [](Receiver& r) { return ApiTalkStop(0, "100", "200", &r); }, "POST",
     "/api/dict/talkStop", "pcid=100&phoneid=200&token={token}", false, kText, "pcid=100&phoneid=200&", "1"},
    {"talk storage",
     Direct<httpRequest_TalkStorage>(59,
                                     [](httpRequest_TalkStorage& q) {
                                         // The keys of this request are all lower case, while the
                                         // ApiStopTalkStorage row expects pcId and phoneId. JSON
                                         // keys are case-sensitive, so the two spellings must be
                                         // kept apart.
                                         q.pcid = "100";
                                         q.phoneid = "200";
                                     }),
     "POST", "/device/talkStorage", "", true, kEnvelope,
     R"({"method":"device/talkStorage","pcid":"100","phoneid":"200"})", "1"},
    {"ApiStopTalkStorage", [](Receiver& r) { return ApiStopTalkStorage("100", "200", &r); }, "POST",
     "/device/stopTalkStorage", "", true, kEnvelope,
     R"({"method":"device/talkStorage","pcId":"100","phoneId":"200"})", "1"},
    {"stop talk storage, no texts", [](Receiver& r) { return ApiStopTalkStorage("", "", &r); }, "POST",
     "/device/stopTalkStorage", "", true, kEnvelope, R"({"method":"device/talkStorage"})", "1"},
};

}  // namespace

// For each row the server's record is emptied, the call is made with a receiver of its own, and
// the one request recorded is compared part by part. A failed CHECK lets the remaining rows run,
// but a failed REQUIRE ends the whole case, so the rows after it go untested.
TEST_CASE("each call reaches the stand-in as its family says and succeeds") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    // Known only after the login, which is why the rows write "{token}" and the recorded query is
    // translated back before it is compared.
    const std::string token = GetLoginToken();
    for (const Row& row : kRows) {
        // Adds the row's name to a failure message; the line number alone would be the same for
        // each row.
        CAPTURE(row.name);
        // Drops the login and the previous row's request, which would otherwise break the check
        // for exactly one request below.
        server.Reset();
        SyncReceiver receiver;
        CHECK(row.call(receiver) == 1);
        // Queued and one-shot sends end with Notify; wait for the receiver and the server.
        CHECK(apitest::WaitUntil([&] { return !receiver.IsBusy() && server.Requests().size() >= 1; }));
        Json::Value got = server.Requests();
        // The wait above ends as soon as one request has arrived. This also catches a call that
        // sent two, and it guards the got[0] that follows.
        REQUIRE(got.size() == 1);
        const Json::Value& r = got[0];
        CHECK(r["method"].asString() == row.method);
        CHECK(r["rawPath"].asString() == row.path);
        // With a login token of T1, "deviceid=1001&token=T1" becomes "deviceid=1001&token={token}"
        // and matches its row. A request that carries a different token keeps it and fails the
        // comparison.
        CHECK(Replace(r["query"].asString(), token, "{token}") == row.query);
        CHECK(r["headers"].isMember("token") == row.tokenHeader);
        const Json::Value& json = r["json"];
        switch (row.kind) {
            case kNone:
                CHECK(r["body"].asString().empty());
                break;
            case kText:
                CHECK(r["body"].asString() == row.body);
                break;
            case kJson:
            case kEnvelope: {
                REQUIRE(json.isObject());
                // A copy to take keys out of, while json stays whole for the membership checks in
                // the loop.
                Json::Value own = json;
                for (const char* key : kEnvelopeKeys) {
                    // One comparison covers both kinds: the key must be there for kEnvelope and
                    // must be missing for kJson. The key is given as the message, so a failure
                    // tells which one it was.
                    CHECK_MESSAGE(json.isMember(key) == (row.kind == kEnvelope), key);
                    // Does nothing when the key is absent, so a kJson body leaves the loop
                    // unchanged.
                    own.removeMember(key);
                }
                Json::Value expected = ParseUtf8(row.body);
                // Guards the table itself: a row whose own text is not a JSON object stops here
                // and is not mistaken for a wrong request.
                REQUIRE(expected.isObject());
                // JsonCpp writes members sorted by key, so their order does not matter, but types
                // do: "2" and 2 differ. An extra key fails just as a missing one does, which is
                // how the rows prove that unset fields are not sent.
                CHECK(own.toStyledString() == expected.toStyledString());
                break;
            }
        }
        // The value returned by the call can come before the reply, so the outcome is read again
        // from the receiver once the wait is over. It is text here, "1", and not the number.
        CHECK(receiver.Result().code == row.code);
        receiver.ReleaseAll();
    }
}

// Without a receiver nothing reports the end of the call, so the server's record is the only
// evidence that the request arrived.
TEST_CASE("a fire-and-forget tear-down and talk stop still reach the server") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    CHECK(ApiDecoderTearDown(4, "1001", "main", "", nullptr) == 1);
    CHECK(ApiTalkStop(4, "100", "200", nullptr) == 1);
    // Searches the whole record by path, since the two requests may arrive in either order. It
    // asks the server again at each poll and so sees requests that came in after the previous one.
    auto seen = [&](const char* path) {
        for (const auto& r : server.Requests())
            if (r["rawPath"].asString() == path) return true;
        return false;
    };
    CHECK(apitest::WaitUntil([&] { return seen("/api/dict/mediaTeardown") && seen("/api/dict/talkStop"); }));
}

// The refusal has to come before anything is sent, so the case checks both the -1 and the server's
// count for the path.
TEST_CASE("phone files are asked only of phones") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    // A camera's or a channel's id is no account: its list would be some account's uploads.
    for (int type : {0, 1, 118, 132, 301}) {
        CAPTURE(type);
        DeviceInfo device;
        device.deviceType = type;
        // The same number as in the phone row of kRows, where the call succeeds, so the device
        // type is what makes the difference here.
        device.deviceId = 201;
        SyncReceiver receiver;
        CHECK(QueryPhoneFiles(device, "", "", 50, 1, &receiver) == -1);
    }
    // Counted once after the loop, so a request sent for any of the five types would show.
    CHECK(server.CountRequests("/ftp/list") == 0);
}

// There is no login here, because the call only places a DownloadJob in the receiver. The server
// serves to supply an address and to show that it was not contacted.
TEST_CASE("a download is delivered locally as a job, without traffic") {
    testsupport::StandIn& server = apitest::FreshServer();
    Receiver receiver;
    const std::string url = server.BaseUrl() + "/files/3000/a.mp4";
    // The third argument must leave no trace in the fields checked below: deviceNum is expected to
    // be empty.
    CHECK(ApiDownload("a.mp4", url, "ignored", "D:\\v\\a.mp4", &receiver) == 1);
    DownloadJob* job = receiver.Entity<DownloadJob>();
    // The checks that follow read through the pointer, so the case can't go on without a job.
    REQUIRE(job != nullptr);
    CHECK(job->fileName == "a.mp4");
    CHECK(job->url == url);
    CHECK(job->targetPath == "D:\\v\\a.mp4");
    CHECK(job->deviceNum.empty());
    // The call returns 1 although nothing has been fetched yet; the job only waits to be run.
    CHECK(job->status == DownloadJob::kWaiting);
    CHECK(receiver.Result().code == "0");  // untouched: nothing was sent
    CHECK(server.Requests().size() == 0);
    // Comes last, since job must not be used once the receiver has released what it holds.
    receiver.ReleaseAll();
}

// Keeps three outcomes apart: "1" for success, "0" for a refusal by the server and "-1" for a call
// that failed. A reply that can't be parsed belongs to the last.
TEST_CASE("a channel reply that is not JSON fails the call instead of reading as a refusal") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Json::Value fault;
    fault["kind"] = "nonjson";
    // The fault is tied to this one path, and it is set after the login, which therefore gets its
    // normal reply.
    fault["path"] = "/device/decoder/getChannel";
    // Without the fault the call would get an ordinary reply and the case would prove nothing,
    // hence REQUIRE.
    REQUIRE(server.Fault(fault));
    Receiver receiver;
    // Before: the text was parsed twice and the call ended with "0", the server's refusal.
    CHECK(ApiGetChannel(kDecoder, 0, 0, 0, 0, &receiver) == -1);
    // The returned number and the code kept in the receiver must agree, as callers may look at
    // either.
    CHECK(receiver.Result().code == "-1");
    CHECK(receiver.ItemCount() == 0);
}

// Each row asks for one page and checks two numbers: the items on that page, and the total over
// all pages, which comes in a PageInfo beside them.
TEST_CASE("paged calls hand back both the items and the page") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    struct PageRow {
        const char* name;
        std::function<int(SyncReceiver&)> call;
        std::function<std::pair<size_t, int>(Receiver&)> items;  // item count, page total
        size_t count;
        int total;
    };
    auto alarms = [](Receiver& r) {
        auto* page = r.Entity<PageInfo<AlarmInfo>>();
        // A missing PageInfo gives -1, which no row expects, so the check on the total fails and
        // no null pointer is read.
        return std::make_pair(r.ItemsOf<AlarmInfo>().size(), page ? page->total : -1);
    };
    // The counts depend on the data a fresh server holds, so they have to change together with it.
    // Three of the rows ask for a first or middle page or a last one that is not full, so a total
    // taken from the page's item count would be noticed.
    const PageRow rows[] = {
        {"alarms, page 2 of 5", [](SyncReceiver& r) {
             // 24 alarms in pages of 5: page 2 covers the 6th to the 10th and is full, so 5 items
             // are expected.
             return ApiGetAlarm(0, "", "", "", 0, -1, 0, 5, 2, "", "", &r, kWaitSec); }, alarms, 5, 24},
        {"recordings, page 3 of 2", [](SyncReceiver& r) {
             // 5 recordings in pages of 2 fall into pages of 2, 2 and 1. Page 3 therefore has one
             // item, while the total remains 5.
             return ApiFileQuery(kCam, kTime1, kTime2, "", "", 0, 2, 3, &r, kWaitSec); },
         [](Receiver& r) {
             auto* page = r.Entity<PageInfo<VideoFileInfo>>();
             return std::make_pair(r.ItemsOf<VideoFileInfo>().size(), page ? page->total : -1); }, 1, 5},
        {"FTP files, page 1 of 4", [](SyncReceiver& r) { return ApiFtpList(0, "", "", 0, "", "", 4, 1, &r); },
         [](Receiver& r) {
             // 12 files in pages of 4: the first page is full with 4 items, and the total is three
             // times that.
             auto* page = r.Entity<PageInfo<FtpFileInfo>>();
             return std::make_pair(r.ItemsOf<FtpFileInfo>().size(), page ? page->total : -1); }, 4, 12},
        {"logs, page 2 of 10", [](SyncReceiver& r) {
             // 18 entries in pages of 10 leave 18 - 10 = 8 for page 2. The result is kept in sent,
             // because the wait has to come before the return.
             int sent = ApiLogList("", "", "", "", "", "", "", "", "", 10, 2, &r);
             // The loop below reads the receiver as soon as the row's call returns, so this row
             // waits for the reply itself.
             apitest::WaitUntil([&] { return !r.IsBusy(); });
             return sent; },
         [](Receiver& r) {
             auto* page = r.Entity<PageInfo<LogInfo>>();
             return std::make_pair(r.ItemsOf<LogInfo>().size(), page ? page->total : -1); }, 8, 18},
    };
    for (const PageRow& row : rows) {
        CAPTURE(row.name);
        SyncReceiver receiver;
        // Ends the case when a call fails, since the counts read from its receiver would then mean
        // nothing.
        REQUIRE(row.call(receiver) == 1);
        CHECK(receiver.IsSuccess());
        // Read before ReleaseAll, and only as numbers, so nothing in got points into the receiver
        // afterwards.
        auto got = row.items(receiver);
        CHECK(got.first == row.count);
        CHECK(got.second == row.total);
        receiver.ReleaseAll();
    }
}
