#pragma once
// The session's shared caches: the result holders (device tree, talk users, today's class,
// groups, recordings, alarms, logs, subscriptions and the notice holders), the query starters
// that fill them and the readers that hand their content to windows. Owned by the application
// (reached by modules through SessionAccess.h); started and read on the UI thread, filled on
// the engine's and the app worker's threads.
//
// Starters answer 0 = busy (a load runs), 1 = started. Readers never wait for a load and hold
// no lock once they return.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "api/Records_Alarm.h"
#include "api/Records_District.h"
#include "platform/mfc/afxwin.h"
#include "shell/AppQueries.h"
#include "shell/AppReceiver.h"
#include "shell/DeviceNodeAction.h"
#include "shell/DeviceTreeCache.h"

class AppWorker;
class httpRequest;
struct SessionState;

// What the session's device tree holds: a tree that can be copied, a load still running, or
// the last load's failure.
enum class DeviceTreeState { Ready, Loading, Failed };

class SessionCaches {
public:
    // state (today's class asks for the user's id, recordings for the default span) and
    // worker (carries the notices) are the application's and outlive this object.
    SessionCaches(const SessionState& state, AppWorker& worker);
    SessionCaches(const SessionCaches&) = delete;
    SessionCaches& operator=(const SessionCaches&) = delete;

    // The first loads after the login, in order: today's class, device tree, talk users,
    // groups, subscriptions. The first tree result is announced to announceTo (may be null).
    void StartFirstLoads(HWND announceTo);
    // Detaches every listener and lets the holders go: no listener is told afterwards, and a
    // platform call still under way keeps only its own holder alive. The session's threads
    // must have ended. Safe to call more than once.
    void End();
    bool Ended() const { return !m_deviceTree; }

    // Reloads the device tree; waiter (may be null) hears how this load ended, once. 1 started,
    // 0 a load runs already (waiter not told).
    int RefreshDeviceTree(Receiver* waiter);
    int RefreshTalkInfo();
    int RefreshGroupList(Receiver* listener);
    int QueryTodayClass();
    int LoadSubscriptions();
    int QueryAlarms(const AlarmQuery& query);
    // The query of the alarm holder's last load (a list that shows its result pages on with it).
    AlarmQuery LastAlarmQuery() const;
    int QueryOperationLogs(const LogQuery& query);
    // One page of a span search through the recording holder: waiter (may be null) gets the
    // result once, the holder's listeners every result. A first page whose key the cache of
    // recent results holds is answered from it at once, unpaged, without asking the platform.
    int QueryCloudRecords(const RecordQuery& query, Receiver* waiter);
    // The recordings of a device in [start, end] (both empty: the default span up to now),
    // every page of them (the first only when firstPageOnly), each waited for with a time-out
    // by the span; receiver must wait for its result (SyncReceiver). 1 on success, else the
    // failure of the send.
    int QueryRecordsInSpan(const std::string& deviceId, std::string startTime, std::string endTime,
                           Receiver* receiver, int pageSize = 1000, bool firstPageOnly = false);
    // The number of a device's recordings over the last day (now - 86400 s to now), by the same
    // query and its time-out, waited for (its first page: the platform's count, or the rows of
    // that page when it gives none); 0 when there is none or the query failed. keepForNext: a
    // count above 0 answers the next count of that device once, within a minute, without asking
    // the platform again (a hand-over counts, and the search it hands over to counts again).
    int CountRecordsLastDay(const std::string& deviceNum, bool keepForNext = false);

    // 0 while a load runs (receiver then listens), 1 copied, -1 the last load failed.
    int GetDeviceTree(Receiver* receiver, bool subscribe);
    // -1 also when receiver already holds the latest result.
    int GetTalkInfo(Receiver* receiver);
    // A copy of the cached district tree (out empty unless Ready). A reload that failed keeps
    // the tree before it: Ready, with that tree.
    DeviceTreeState LockDeviceTree(std::vector<DistrictInfo>& out);
    bool FindDevice(const std::string& number, DeviceInfo& out);
    // A device by number, or a phone user by number made into a device record.
    bool FindDeviceOrUser(const std::string& number, DeviceInfo& out);
    // Compares polled districts with the cache (see CompareDeviceTree); -1 (reload) also when
    // the cache holds no tree, its loads having failed.
    int CompareDeviceTree(const std::vector<DistrictInfo>& polled, PolledChanges& changes);
    // Asks the platform for the whole tree again without touching the cache; window gets
    // message with wParam an AnsyncReceiver (freed by the window). False when not sent.
    bool PollDeviceTree(HWND window, UINT message);
    // Compares a polled tree with the cache and merges the changed devices, district names and
    // phone users (the change listeners hear them); 1 merged or nothing changed, -1 a reload
    // of the tree and of the phone users was started.
    int ApplyPolledTree(const Receiver& polled);
    // Writes the changes into the cached tree and hands them to the change listeners;
    // 1 merged, -1 something unknown (a full reload was started instead), 0 a load runs.
    int MergeDeviceChanges(const DeviceChanges& changes);
    // The active device node changed (a DeviceNodeAction): the node holder's listeners are told.
    bool PostDeviceNodeEvent(const DeviceInfo& node, int action);
    bool NotifyUserViewChanged();
    // The business-management device selection; 0 for an empty number.
    int NotifyDeviceSelected(const char* number);

    bool IsSubscriptionLoaded();
    bool GetDeviceSubscriptions(const std::string& deviceNum, std::vector<SubscriptionInfo>& out);
    // A loaded subscription of the device pushing to the client ("4") of kind 1 (flag) or 3.
    bool IsAlarmSubscribed(const std::string& deviceNum, bool flag);

    bool CreateBusinessGroup(const CString& name, Receiver* receiver);
    int AddDeviceToBusinessGroup(int groupId, const std::string& deviceNum, CString& message);
    // (group id, name) of the cached groups; 0 while they load.
    int GetBusinessGroups(std::vector<std::pair<int, CString>>& out);

    // A search's whole result, kept under its device's key and the search's own key.
    void CacheRecordList(const RecordQuery& query, std::vector<VideoFileInfo> records);
    // The cached list of a device (by its number), whatever search fetched it.
    bool FindCachedRecords(const std::string& deviceKey, std::vector<VideoFileInfo>& out) const;

    // Receivers that a blocking request is waiting on (false: already listed).
    bool AddPendingReceiver(Receiver* receiver);
    void RemovePendingReceiver(Receiver* receiver);
    // Every window that registered with a holder calls this from its destructor.
    void DetachFromAppReceivers(Receiver* receiver);

    // The holders, for listeners to register with. Shared: a platform call under way keeps
    // its holder alive. Null once the session ended.
    std::shared_ptr<AppReceiver_DeviceTree> m_deviceTree;
    std::shared_ptr<AppReceiver_Device> m_talkInfo;
    std::shared_ptr<AppReceiver_GetTodayClass> m_todayClass;
    std::shared_ptr<AppReceiver> m_groups;
    std::shared_ptr<AppReceiver_Record> m_cloudRecords;
    std::shared_ptr<AppReceiver_Alarm> m_alarms;
    std::shared_ptr<AppReceiver_Log> m_operationLogs;
    std::shared_ptr<AppReceiver> m_userViews;
    std::shared_ptr<AppReceiver> m_decoderPane;
    std::shared_ptr<AppReceiver_ActiveDeviceNode> m_activeDeviceNode;
    std::shared_ptr<AppReceiver> m_deviceChanges;
    std::shared_ptr<AppReceiver> m_subscriptions;
    std::unique_ptr<Receiver> m_selectedDevice;

private:
    std::vector<AppReceiver*> Holders() const;
    // Sends request for holder on the engine (mode, time-out); the holder is completed even
    // when the request could not be made.
    static void StartLoad(const std::shared_ptr<AppReceiver>& holder, httpRequest* request, int mode,
                          int timeoutSec);
    // The same through a queued platform call: send gets the load's receiver and returns -1
    // when it could not make the request.
    static void StartQueuedLoad(const std::shared_ptr<AppReceiver>& holder,
                                const std::function<int(Receiver*)>& send);

    const SessionState& m_state;
    AppWorker& m_worker;
    // Listens to the group list from the first load on; let go at the session's end.
    std::unique_ptr<SyncReceiver> m_groupListener = std::make_unique<SyncReceiver>();
    std::vector<Receiver*> m_pendingReceivers;
    RecordListCache m_recordCache;
    struct KeptCount {
        std::string device;
        int count = 0;
        ULONGLONG tick = 0;
    } m_keptCount;                     // UI thread
    NameChangeTicks m_nameTicks;       // under the device tree's data lock
    AlarmQuery m_lastAlarmQuery;       // UI thread
};

// For window destructors: detaches receiver from every holder of the registered caches.
void DetachFromAppReceivers(Receiver* receiver);
