#pragma once
// The application object of lumaris: start-up (configuration, single instance, skin, upload
// agent, version check, local database, tenant list, login, local tables, worker thread,
// first loads, heartbeat), the shutdown, and the state the rest of the client reads: the
// current user, permissions, talk account, settings and the shared result holders with their
// starters and readers (AppSession.cpp, AppCaches.cpp). UI thread unless said otherwise.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Records_Alarm.h"
#include "api/Records_District.h"
#include "api/Records_User.h"
#include "platform/Handles.h"
#include "platform/mfc/afxwin.h"
#include "shell/AppQueries.h"
#include "shell/AppReceiver.h"
#include "shell/AppWorker.h"
#include "shell/DeviceTreeCache.h"
#include "shell/Heartbeat.h"
#include "shell/LocalDatabase.h"
#include "shell/StartupConfig.h"
#include "shell/UploadToolControl.h"
#include "sqlite/CDbSQLite.h"

class httpRequest;

// Starts the voice and video back-ends after a login; writes a failure text into error and
// returns false when either back-end cannot start. Installed by the program, which is the
// only part that knows the players.
using VoiceStartup = std::function<bool(const VoiceAccount& voice, CString& error)>;
// Registers with the SIP server; 1 when registered. Null while the program has no SIP agent.
using SipRegistration = std::function<int()>;
// Releases what the voice start-up made (LibVLC, the SIP agent, the player library).
using VoiceShutdown = std::function<void()>;

class CLumarisApp : public CWinApp {
public:
    CLumarisApp();
    ~CLumarisApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

    void SetVoiceStartup(VoiceStartup startup) { m_voiceStartup = std::move(startup); }
    void SetSipRegistration(SipRegistration registration) { m_sipRegistration = std::move(registration); }
    void SetVoiceShutdown(VoiceShutdown shutdown) { m_voiceShutdown = std::move(shutdown); }

    // A device view of the current user, kept once per device and district.
    bool AddUserView(int devId, const CString& name, const CString& devnum, const CString& distnum);
    // The sound file of an alarm priority for the current user (see AlarmSoundFor).
    CString GetAlarmSound(bool ignoreTable, int priority) const;

    // State written by the login (see UsrLogin).
    CString m_versionCaption;
    CString m_workDir;
    CString m_programFolder;           // ends in "\"
    CDbSQLite m_db;
    std::unique_ptr<LocalDatabase> m_localDb;
    CString m_userName;
    int m_accountId = 0;
    int m_sessionIntervalSec = 0;
    PermissionMasks m_permissions;
    VoiceAccount m_voice;
    CString m_voicePassword;           // the typed password, for the voice module
    std::unique_ptr<UserInfo> m_userInfo;
    bool m_isAdministrator = false;
    int m_autoLogin = 0;
    int m_voiceState = 0;              // 1 registered, -1 SIP failed, -2 voice module failed
    LogoPaths m_logos;
    int m_sipLocalPort = 6677;
    std::vector<TenantInfo> m_tenants;
    CString m_firstArgument;           // empty when started without arguments
    bool m_hasFirstArgument = false;
    UserSettings m_settings;
    UserSettings m_savedSettings;
    std::vector<UserKey> m_keys;
    UploadToolControl m_uploadTool;

    VoiceStartup m_voiceStartup;
    SipRegistration m_sipRegistration;
    VoiceShutdown m_voiceShutdown;

    // --- Session: worker and heartbeat threads, the exit (AppSession.cpp) ---

    // Start-up step: the app worker thread; returns once its queue takes messages.
    bool StartAppWorker();
    // The settings' folders under the working directory and ".\context.bin" when missing.
    void PrepareSessionFiles();
    // Creates the main frame and makes it the main window. Shows its own message when the
    // frame cannot be made; false ends the start-up.
    bool CreateMainWindow();
    // The first loads, in order: today's class, device tree, talk users, groups, subscriptions.
    void StartFirstLoads();
    // The heartbeat thread, with the logged-in account's id; started last.
    bool StartHeartbeat();
    bool HeartbeatRunning() const { return m_heartbeat.IsRunning(); }
    bool AppWorkerRunning() const { return m_worker.IsRunning(); }
    // Ends the session's threads and joins them, then lets the holders go: no listener is
    // called afterwards, and a platform call still under way keeps only its own holder alive.
    // Safe to call more than once and before anything started.
    void EndSession();
    bool SessionEnded() const { return !m_deviceTree; }
    // Sends the logout and waits at most timeoutMs for it (dispatching this thread's window
    // messages meanwhile); true when the platform confirmed it. Never waits longer.
    bool LogoutBounded(int timeoutMs);

    // A timed wait that keeps the windows of this thread answering (seconds; 0 or less: none).
    void WaitPumping(float seconds);
    // Runs this thread's pending messages; a quit request seen meanwhile is kept for the loop.
    void PumpPendingMessages();
    // Receivers that a blocking request is waiting on (false: already listed).
    bool AddPendingReceiver(Receiver* receiver);
    void RemovePendingReceiver(Receiver* receiver);
    // Every window that registered with a holder calls this from its destructor.
    void DetachFromAppReceivers(Receiver* receiver);
    void DetachDeviceListeners(Receiver* receiver);

    // --- Caches and query starters (AppCaches.cpp); 0 = busy, 1 = started ---

    int RefreshDeviceTree(Receiver* listener);
    int RefreshTalkInfo();
    int RefreshGroupList(Receiver* listener);
    int QueryTodayClass();
    int LoadSubscriptions();
    // One page of a device's cloud recordings; waiter gets the result once.
    int QueryAlarms(const AlarmQuery& query);
    int QueryOperationLogs(const LogQuery& query);
    int QueryCloudRecords(const std::string& deviceId, const std::string& startTime, const std::string& endTime,
                          int pageSize, int pageNum, Receiver* waiter);
    // The recordings of a device in [start, end] (both empty: the default span up to now),
    // waited for with a time-out by the span; receiver must wait for its result (SyncReceiver).
    // 1 on success, else the failure of the send.
    int QueryRecordsInSpan(const std::string& deviceId, std::string startTime, std::string endTime,
                           Receiver* receiver);

    // 0 while a load runs (receiver then listens), 1 copied, -1 the last load failed.
    int GetDeviceTree(Receiver* receiver, bool subscribe);
    // -1 also when receiver already holds the latest result.
    int GetTalkInfo(Receiver* receiver);
    // A copy of the cached district tree: 1 copied, 0 a load runs (out empty), -1 no tree.
    // Never waits for a load and never holds a lock once it returns.
    int LockDeviceTree(std::vector<DistrictInfo>& out);
    bool FindDevice(const std::string& number, DeviceInfo& out);
    // Compares polled districts with the cache (see CompareDeviceTree).
    int CompareDeviceTree(const std::vector<DistrictInfo>& polled, std::vector<DeviceInfo>& devices,
                          std::vector<AccountInfo>& accounts, bool withAccounts);
    // Writes the changes into the cached tree and hands them to the change listeners;
    // 1 merged, -1 something unknown (a full reload was started instead), 0 a load runs.
    int MergeDeviceChanges(const DeviceChanges& changes);
    // The active device node changed (action 0-5): the node holder's listeners are told.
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

    void CacheRecordList(const std::string& key, std::vector<VideoFileInfo> records);
    bool FindCachedRecords(const std::string& key, std::vector<VideoFileInfo>& out) const;

    // Shared result holders. Shared: a platform call under way keeps its holder alive.
    std::shared_ptr<AppReceiver_Device> m_deviceTree;
    std::shared_ptr<AppReceiver_Device> m_talkInfo;
    std::shared_ptr<AppReceiver_GetTodayClass> m_todayClass;
    std::shared_ptr<AppReceiver> m_groups;
    std::shared_ptr<AppReceiver_Record> m_cloudRecords;
    std::shared_ptr<AppReceiver_Record> m_phoneFiles;
    std::shared_ptr<AppReceiver_Alarm> m_alarms;
    std::shared_ptr<AppReceiver_Log> m_operationLogs;
    std::shared_ptr<AppReceiver> m_userViews;
    std::shared_ptr<AppReceiver> m_decoderPane;
    std::shared_ptr<AppReceiver_ActiveDeviceNode> m_activeDeviceNode;
    std::shared_ptr<AppReceiver> m_deviceChanges;
    std::shared_ptr<AppReceiver> m_subscriptions;
    std::unique_ptr<Receiver> m_selectedDevice;

    bool m_saveUserScene = false;      // set by the exit dialog: keep ".\context.bin"
    int m_recordSpanSec = 86400;       // default span of a recording query

private:
    bool CheckClientVersion();
    void RunInstaller(const std::string& filePath);
    void FetchTenants();
    void DeleteOldLogFiles();
    void ReadCommandLine();
    bool InitUiResources();

    std::vector<AppReceiver*> Holders() const;
    // Sends request for holder on the engine (mode, time-out); the holder is completed even
    // when the request could not be made.
    static void StartLoad(const std::shared_ptr<AppReceiver>& holder, httpRequest* request, int mode,
                          int timeoutSec);
    // The same through a queued platform call: send gets the load's receiver and returns -1
    // when it could not make the request.
    static void StartQueuedLoad(const std::shared_ptr<AppReceiver>& holder,
                                const std::function<int(Receiver*)>& send);

    platform::OwnedHandle m_instanceMutex;  // held for the whole run
    HHOOK m_menuHook = nullptr;
    AppWorker m_worker;
    Heartbeat m_heartbeat;
    // Listens to the group list from the first load on; let go at the session's end.
    std::unique_ptr<SyncReceiver> m_groupListener = std::make_unique<SyncReceiver>();
    std::vector<Receiver*> m_pendingReceivers;
    RecordListCache m_recordCache;
    NameChangeTicks m_nameTicks;       // under the device tree's data lock
    bool m_sessionFilesReady = false;  // this run prepared ".\context.bin"
};

// For window destructors: detaches receiver from every holder of the running application.
void DetachFromAppReceivers(Receiver* receiver);
// One operation-log line in the run log: "[tag]:time,a,b,c,d" with the local time of when.
void WriteOperationLog(const char* tag, time_t when, const char* a, const char* b, const char* c,
                       const char* d);

CLumarisApp& TheApp();
// A plain message box owned by no window: the start-up's failures.
void ShowStartupError(const wchar_t* text);
