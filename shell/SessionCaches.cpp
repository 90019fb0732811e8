/*
 * Runs the session's shared queries and serves their results from memory. A starter turns the call
 * away when its holder is gone or loading, prepares the holder, then sends through StartLoad or
 * StartQueuedLoad, and the answer reaches the holder by way of HolderLoad. Readers copy what they
 * need under the holder's data lock. Polling works beside this: ApplyPolledTree compares a freshly
 * fetched tree with the cached one, then merges the differences and posts them to the change
 * holder's listeners, or starts a reload. Some calls, such as QueryRecordsInSpan and
 * CreateBusinessGroup, use no holder and read their answer straight after sending. End lets the
 * holders go, and null holders are how later calls notice it.
 */
#include "shell/SessionCaches.h"

// A load is started only on an idle holder; the engine fills a private receiver of its own,
// which hands the whole result to the holder in one step under the holder's data lock and
// then lets the holder deliver. So a reader sees either "a load runs" or a complete result,
// never a tree being built, and no lock is held while listeners are told.
#include <algorithm>
#include <ctime>

#include "api/PageInfo.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpRequest_Alarm.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_District.h"
#include "api/httpRequest_Log.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Record.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "shell/AppMessages.h"
#include "shell/AppWorker.h"
#include "shell/DistrictWalk.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"

namespace {

// CreateRequest picks the request class by these codes, and several callers static_cast the result
// to the class they expect. Nothing checks that cast at run time, so a code and the cast beside
// its use must change together.
constexpr int kDeviceTreeCode = 5;
constexpr int kGroupListCode = 6;
constexpr int kFileQueryCode = 23;
constexpr int kGroupCreateCode = 40;
constexpr int kGroupAddDeviceCode = 44;
constexpr int kSubscriptionCode = 52;
constexpr int kTodayClassCode = 65;
constexpr int kAllTalkInfoCode = 68;
constexpr int kMaxRecordPages = 100;              // a span search reads at most this many pages

// The engine's receiver for one holder load: it owns a reference to the holder, so the holder
// outlives the call even when the application has let it go meanwhile.
class HolderLoad : public Receiver {
public:
    explicit HolderLoad(std::shared_ptr<AppReceiver> holder) : m_holder(std::move(holder)) {}

    // Ends the life of this object: it hands over the result, deletes itself and then wakes the
    // holder's listeners. It must therefore be created with new and be notified once only, since a
    // second call would use freed memory.
    void Notify(int param) override {
        Receiver::Notify(param);
        // Moved to a local because the delete below destroys the member. If the session has ended,
        // this may be the last reference, and the holder must survive until its own Notify has
        // returned.
        std::shared_ptr<AppReceiver> holder = std::move(m_holder);
        holder->TakeResult(*this);
        delete this;                              // nothing of this object is used below
        holder->Notify(0);
    }

private:
    std::shared_ptr<AppReceiver> m_holder;
};

// Ends a load that never reached the engine. The holder was already prepared by the starter, so
// without this its waiters and listeners would never hear how the load ended.
void CompleteWithFailure(AppReceiver& holder) {
    {
        AppReceiver::DataLock lock(holder);
        holder.Result().SetCode("-1");
    }
    holder.Notify(0);
}

// The text is returned as a string of its own, so it outlives the local buffer it was formatted
// in.
std::string LocalTimeOf(time_t when) {
    char text[32] = {};
    return FormatDateTime(static_cast<long long>(when), text);
}

// A receiver keeps pointers to its rows, so each record gets its own heap copy and the source
// vector may change or go away afterwards. Rows are appended to what the receiver already has.
template <typename T>
void AddCopies(Receiver& into, const std::vector<T>& records) {
    for (const T& r : records)
        into.AddItem(new T(r));
}

}  // namespace

// Creates the holders empty and sends nothing, so windows can register as listeners before
// StartFirstLoads. From here until End the device tree holder is non-null, which is what Ended
// tests.
SessionCaches::SessionCaches(const SessionState& state, AppWorker& worker)
    : m_deviceTree(std::make_shared<AppReceiver_DeviceTree>()),
      m_talkInfo(std::make_shared<AppReceiver_Device>()),
      m_todayClass(std::make_shared<AppReceiver_GetTodayClass>()),
      m_groups(std::make_shared<AppReceiver>()),
      m_cloudRecords(std::make_shared<AppReceiver_Record>()),
      m_alarms(std::make_shared<AppReceiver_Alarm>()),
      m_operationLogs(std::make_shared<AppReceiver_Log>()),
      m_userViews(std::make_shared<AppReceiver>()),
      m_decoderPane(std::make_shared<AppReceiver>()),
      m_activeDeviceNode(std::make_shared<AppReceiver_ActiveDeviceNode>()),
      m_deviceChanges(std::make_shared<AppReceiver>()),
      m_subscriptions(std::make_shared<AppReceiver>()),
      m_selectedDevice(std::make_unique<Receiver>()),
      m_state(state),
      m_worker(worker) {}

// The announce window is set before the tree load is started, because the result arrives on
// another thread and could otherwise come before the window is known. The group listener is null
// once End has run, and then no group load is started.
void SessionCaches::StartFirstLoads(HWND announceTo) {
    if (announceTo && m_deviceTree)
        m_deviceTree->SetAnnounceWindow(announceTo);
    QueryTodayClass();
    RefreshDeviceTree(nullptr);
    RefreshTalkInfo();
    if (m_groupListener)
        RefreshGroupList(m_groupListener.get());
    if (m_subscriptions && !m_subscriptions->IsLoading())
        LoadSubscriptions();
}

// The pointers are borrowed and stay valid only while the members hold them. A new AppReceiver
// member must be added to this list, or End and DetachFromAppReceivers will pass it by.
// m_selectedDevice is absent because it is a plain Receiver.
std::vector<AppReceiver*> SessionCaches::Holders() const {
    std::vector<AppReceiver*> out;
    for (AppReceiver* h : std::initializer_list<AppReceiver*>{
             m_deviceTree.get(), m_talkInfo.get(), m_todayClass.get(), m_groups.get(), m_cloudRecords.get(),
             m_alarms.get(), m_operationLogs.get(), m_userViews.get(), m_decoderPane.get(),
             m_activeDeviceNode.get(), m_deviceChanges.get(), m_subscriptions.get()})
        if (h)
            out.push_back(h);
    return out;
}

// Detaching comes before the resets because a load under way keeps its holder alive and will still
// notify it later; a listener left registered could be gone by then. The group listener is
// destroyed after m_groups has dropped it. On a second call Holders() is empty and the resets do
// nothing. Pending receivers are only forgotten, not deleted.
void SessionCaches::End() {
    for (AppReceiver* holder : Holders())
        holder->DetachAll();
    m_deviceTree.reset();
    m_talkInfo.reset();
    m_todayClass.reset();
    m_groups.reset();
    m_cloudRecords.reset();
    m_alarms.reset();
    m_operationLogs.reset();
    m_userViews.reset();
    m_decoderPane.reset();
    m_activeDeviceNode.reset();
    m_deviceChanges.reset();
    m_subscriptions.reset();
    m_selectedDevice.reset();
    m_groupListener.reset();
    m_pendingReceivers.clear();
}

// Callers prepare the holder first and may pass a null request straight from CreateRequest, which
// is why they guard only their own field assignments. SendRequest's answer is not looked at, since
// a failed send reaches the holder through HolderLoad as well.
void SessionCaches::StartLoad(const std::shared_ptr<AppReceiver>& holder, httpRequest* request, int mode,
                            int timeoutSec) {
    if (!request) {
        WriteRunLog(L"共享数据：无法创建请求");
        CompleteWithFailure(*holder);
        return;
    }
    // Every send path notifies its receiver exactly once, also when it fails.
    SendRequest(mode, request, new HolderLoad(holder), timeoutSec);
}

// send is called before this function returns, so the callers' lambdas may capture their arguments
// by reference. On -1 the load was not taken over and is deleted here; after any other answer it
// belongs to the call and deletes itself in Notify.
void SessionCaches::StartQueuedLoad(const std::shared_ptr<AppReceiver>& holder,
                                  const std::function<int(Receiver*)>& send) {
    auto* load = new HolderLoad(holder);
    if (send(load) == -1) {                       // a queued call fails only before it is handed over
        delete load;
        WriteRunLog(L"共享数据：无法创建请求");
        CompleteWithFailure(*holder);
    }
}

// The waiter is added after the busy check, so a refused call leaves nothing registered, and
// before the send, so a quick answer cannot miss it.
int SessionCaches::RefreshDeviceTree(Receiver* waiter) {
    if (!m_deviceTree || m_deviceTree->IsLoading())
        return 0;
    // A waiter, not a listener: a panel's refresh hears of its own load, never of a later one.
    if (waiter)
        m_deviceTree->AddWaiter(waiter);
    m_deviceTree->Prepare(0);
    // districtId -1 asks for the whole tree, the same request that PollDeviceTree makes.
    auto* request = static_cast<httpRequest_GetDeviceTreeList*>(CreateRequest(kDeviceTreeCode));
    if (request)
        request->districtId = -1;
    StartLoad(m_deviceTree, request, 1, 60);
    return 1;
}

int SessionCaches::RefreshTalkInfo() {
    if (!m_talkInfo || m_talkInfo->IsLoading())
        return 0;
    m_talkInfo->Prepare(0);
    StartLoad(m_talkInfo, CreateRequest(kAllTalkInfoCode), 1, 60);
    return 1;
}

// Unlike the waiter of a tree refresh, the listener stays registered and hears later group loads
// too. When a load is already running it is not added at all, and the caller sees only the 0.
int SessionCaches::RefreshGroupList(Receiver* listener) {
    if (!m_groups || m_groups->IsLoading())
        return 0;
    if (listener)
        m_groups->AddListener(listener);
    m_groups->Prepare(0);                         // also empties the last result
    StartLoad(m_groups, CreateRequest(kGroupListCode), 1, 1);
    return 1;
}

// Without user information the request still goes out, with the user field as CreateRequest left
// it.
int SessionCaches::QueryTodayClass() {
    if (!m_todayClass || m_todayClass->IsLoading())
        return 0;
    m_todayClass->Prepare(0);
    auto* request = static_cast<httpRequest_getTodayClass*>(CreateRequest(kTodayClassCode));
    if (request && m_state.userInfo)
        request->user = m_state.userInfo->userId;
    StartLoad(m_todayClass, request, 1, 1);
    return 1;
}

// The request names no device: the rows are loaded together, and GetDeviceSubscriptions picks out
// those of one device.
int SessionCaches::LoadSubscriptions() {
    if (!m_subscriptions || m_subscriptions->IsLoading())
        return 0;
    m_subscriptions->Prepare(0);
    auto* request = static_cast<httpRequest_GetSubscription*>(CreateRequest(kSubscriptionCode));
    if (request) {
        request->messageMethod = -2;              // every method
        request->status = 0;
    }
    StartLoad(m_subscriptions, request, 4, 1);    // on a thread of its own
    return 1;
}

// The kind decides which filters are sent. An unread list passes only its paging and ignores
// times, types and target; a tree node passes its target near the end of the argument list; the
// remaining kinds pass it as the device, except AllDevices, which leaves it out.
int SessionCaches::QueryAlarms(const AlarmQuery& query) {
    if (!m_alarms || m_alarms->IsLoading())
        return 0;
    m_alarms->Prepare(0);
    // Stored after the busy check, so a refused query does not change what LastAlarmQuery reports:
    // it keeps describing the load the holder is working on.
    m_lastAlarmQuery = query;
    AlarmQuery q = query;
    StartQueuedLoad(m_alarms, [&q](Receiver* load) {
        switch (q.kind) {
        case AlarmQuery::UnreadList:
            return ApiGetAlarm(1, "", "", "", 0, 0, 0, q.numPerPage, q.pageNum, "", "", load, 60);
        case AlarmQuery::TreeNode:
            return ApiGetAlarm(1, "", q.startTime, q.endTime, 0, q.isRead, 0, q.numPerPage, q.pageNum, q.target,
                               q.alarmTypes, load, 60);
        default:                                  // one device, every device, a recorder's channels
            return ApiGetAlarm(1, q.kind == AlarmQuery::AllDevices ? std::string() : q.target, q.startTime,
                               q.endTime, 0, q.isRead, 0, q.numPerPage, q.pageNum, "", q.alarmTypes, load, 60);
        }
    });
    return 1;
}

AlarmQuery SessionCaches::LastAlarmQuery() const { return m_lastAlarmQuery; }

// Only the user name, operation and address filters and the paging come from the query; the other
// filters are sent empty.
int SessionCaches::QueryOperationLogs(const LogQuery& query) {
    if (!m_operationLogs || m_operationLogs->IsLoading())
        return 0;
    m_operationLogs->Prepare(0);
    StartQueuedLoad(m_operationLogs, [&query](Receiver* load) {
        return ApiLogList("", "", query.userNameLike, "", query.operateLike, query.addressLike, "", "", "",
                          query.pageSize, query.pageNum, load);
    });
    return 1;
}

// The cache is consulted for page 1 only, because an entry is a search's whole result and not a
// page of it. If a search of 2500 rows is cached, asking for page 1 gives all 2500 at once, while
// asking for page 2 goes to the platform.
int SessionCaches::QueryCloudRecords(const RecordQuery& query, Receiver* waiter) {
    if (!m_cloudRecords || m_cloudRecords->IsLoading())
        return 0;
    if (waiter)
        m_cloudRecords->AddWaiter(waiter);
    m_cloudRecords->Prepare(0);
    RecordQuery asked = query;
    const std::vector<VideoFileInfo>* cached = query.pageNum == 1 ? m_recordCache.FindSearch(query.key) : nullptr;
    // Mode 1 marks a result taken from the cache, 0 one from the platform. The query is stored in
    // the holder before either path completes it, so a listener can read which query and mode a
    // result belongs to.
    asked.mode = cached ? 1 : 0;
    m_cloudRecords->SetQuery(asked);
    // The cached rows are copied in and the holder is completed before this call returns, so a
    // waiter may be told before the caller sees the 1.
    if (cached) {
        {
            AppReceiver::DataLock lock(*m_cloudRecords);
            AddCopies(*m_cloudRecords, *cached);
            m_cloudRecords->Result().SetCode("1");
        }
        m_cloudRecords->Notify(0);
        return 1;
    }
    auto* request = static_cast<httpRequest_FileQuery*>(CreateRequest(kFileQueryCode));
    if (request) {
        request->deviceid = query.device.value;
        request->starttime = query.startTime;
        request->endtime = query.endTime;
        request->pagesize = query.pageSize;
        request->pagenum = query.pageNum;
    }
    StartLoad(m_cloudRecords, request, 1, 30);
    return 1;
}

int SessionCaches::QueryRecordsInSpan(const std::string& deviceId, std::string startTime, std::string endTime,
                                    Receiver* receiver, int pageSize, bool firstPageOnly) {
    // One missing end is enough to replace both. With recordSpanSec at 3600 and the clock at
    // 10:00:00, a call that gives only a start searches 09:00:00 to 10:00:00.
    if (startTime.empty() || endTime.empty()) {
        time_t now = time(nullptr);
        endTime = LocalTimeOf(now);
        startTime = LocalTimeOf(now - m_state.recordSpanSec);
    }
    // Worked out after the default span is filled in, and used for each page separately, so a
    // search of several pages can take several times this long.
    int timeoutSec = RecordQueryTimeoutSec(startTime, endTime);
    SyncReceiver own;
    Receiver* target = receiver ? receiver : &own;
    int result = ApiFileQuery(deviceId, startTime, endTime, "", "", 0, pageSize, 1, target, timeoutSec);
    // A span with more recordings than a page holds comes in further pages, each asked for in
    // turn (only the first was, and the rest were lost). A page that fails fails the search.
    const auto* first = result == 1 && target->IsSuccess() ? target->Entity<PageInfo<VideoFileInfo>>() : nullptr;
    // With 3 pages the loop below asks for pages 2 and 3; with 250 it stops after page 100; with 0
    // or 1, or after a failed first page, it does not run.
    const int pages = !first || firstPageOnly ? 1 : std::min(first->pages, kMaxRecordPages);
    if (first && !firstPageOnly && first->pages > kMaxRecordPages)
        WriteRunLog("recording query: %s has %d pages, only the first %d are read", deviceId.c_str(), first->pages,
                    kMaxRecordPages);
    for (int page = 2; page <= pages; ++page) {
        SyncReceiver more;
        const int sent = ApiFileQuery(deviceId, startTime, endTime, "", "", 0, pageSize, page, &more, timeoutSec);
        if (sent == 1 && more.IsSuccess()) {
            // Rows are copied because the page's receiver releases its own at the end of the
            // round.
            for (VideoFileInfo* record : more.ItemsOf<VideoFileInfo>()) target->AddItem(new VideoFileInfo(*record));
        } else {
            WriteRunLog("recording query: page %d of %d for %s failed", page, pages, deviceId.c_str());
            // The failed page's result replaces the good one of page 1, so the caller sees the
            // failure in its receiver too. Rows of earlier pages stay in the receiver, so the
            // return value must be checked before they are taken as complete.
            target->Result() = more.Result();
            if (sent != 1) result = sent;
        }
        more.ReleaseAll();
        if (!target->IsSuccess() || result != 1) break;
    }
    if (!receiver)
        own.ReleaseAll();
    // A send that worked but brought a failure code answers -1; a send that failed answers its own
    // code; 1 needs both to have succeeded.
    return result == 1 && target->IsSuccess() ? 1 : (result == 1 ? -1 : result);
}

int SessionCaches::CountRecordsLastDay(const std::string& deviceNum, bool keepForNext) {
    constexpr time_t kDaySec = 86400;
    constexpr ULONGLONG kKeepMs = 60000;
    // Taking the kept count out empties it whatever follows, so it answers one call at most, and a
    // call for another device discards it. A count of 12 kept at tick 1000 answers that device at
    // tick 30000, as 29000 is below 60000; the call after that asks the platform again.
    KeptCount kept = std::exchange(m_keptCount, KeptCount());
    if (!deviceNum.empty() && kept.device == deviceNum && ::GetTickCount64() - kept.tick < kKeepMs)
        return kept.count;
    time_t now = time(nullptr);
    SyncReceiver records;
    int count = 0;
    if (QueryRecordsInSpan(deviceNum, LocalTimeOf(now - kDaySec), LocalTimeOf(now), &records, 1000, true) == 1) {
        const auto* page = records.Entity<PageInfo<VideoFileInfo>>();
        // The larger number wins: a total of 2500 with 1000 rows on the page gives 2500, and a
        // missing or zero total with 40 rows gives 40.
        count = std::max(page ? page->total : 0, static_cast<int>(records.ItemsOf<VideoFileInfo>().size()));
    }
    records.ReleaseAll();
    // A count of 0 is not kept, because it can also mean that the query failed, and the next call
    // should then ask again.
    if (keepForNext && count > 0)
        m_keptCount = KeptCount{deviceNum, count, ::GetTickCount64()};
    return count;
}

// Also -1 once the session has ended. The log tells 0, a load still running ("tree2"), from the
// other outcomes ("tree1").
int SessionCaches::GetDeviceTree(Receiver* receiver, bool subscribe) {
    if (!m_deviceTree)
        return -1;
    int result = m_deviceTree->CopyOut(receiver, subscribe);
    WriteRunLog(result == 0 ? "tree2" : "tree1");
    return result;
}

int SessionCaches::GetTalkInfo(Receiver* receiver) {
    if (!m_talkInfo || !receiver)
        return -1;
    {
        // The ticks are compared only while no load runs. During a load, a receiver that already
        // has the last result still goes on to CopyOut, so that it is registered for the coming
        // one.
        AppReceiver::DataLock lock(*m_talkInfo);
        if (!m_talkInfo->IsLoading() && receiver->GetTick() == m_talkInfo->GetTick())
            return -1;                            // it holds the latest result already
    }
    return m_talkInfo->CopyOut(receiver, true);
}

// In spite of the name, the lock is released on return and the caller works on copied records. The
// loading state is tested under the lock, so a result cannot be swapped in between the test and
// the copy.
DeviceTreeState SessionCaches::LockDeviceTree(std::vector<DistrictInfo>& out) {
    out.clear();
    if (!m_deviceTree)
        return DeviceTreeState::Failed;
    AppReceiver::DataLock lock(*m_deviceTree);
    if (m_deviceTree->IsLoading())
        return DeviceTreeState::Loading;
    if (!m_deviceTree->HoldsTree())
        return DeviceTreeState::Failed;
    for (DistrictInfo* district : m_deviceTree->ItemsOf<DistrictInfo>())
        out.push_back(*district);
    return DeviceTreeState::Ready;
}

// Searches the cached tree in place and copies only the match, since a pointer into the tree may
// not be used after the lock is released. out is left as it was when nothing is found.
bool SessionCaches::FindDevice(const std::string& number, DeviceInfo& out) {
    if (!m_deviceTree)
        return false;
    AppReceiver::DataLock lock(*m_deviceTree);
    if (m_deviceTree->IsLoading())
        return false;
    std::vector<DistrictInfo*> tree = m_deviceTree->ItemsOf<DistrictInfo>();
    const DeviceInfo* found = FindTreeDevice(tree, number);
    if (found)
        out = *found;
    return found != nullptr;
}

// Searches a copy of the tree, so the lock is not held during the search. The :: is needed to
// reach the free function, as the plain name would find this method. out is untouched unless the
// tree is Ready.
bool SessionCaches::FindDeviceOrUser(const std::string& number, DeviceInfo& out) {
    std::vector<DistrictInfo> tree;
    return LockDeviceTree(tree) == DeviceTreeState::Ready && ::FindDeviceOrUser(tree, number, out);
}

int SessionCaches::CompareDeviceTree(const std::vector<DistrictInfo>& polled, PolledChanges& changes) {
    if (!m_deviceTree)
        return 1;
    // The lock also covers m_nameTicks, which this comparison and MergeDeviceChanges both use, so
    // the two cannot work on it at once.
    AppReceiver::DataLock lock(*m_deviceTree);
    if (m_deviceTree->IsLoading())
        return 1;                                 // nothing to compare with until it arrives
    if (!m_deviceTree->HoldsTree())
        return -1;                                // every load failed: the platform answers now
    std::vector<DistrictInfo*> tree = m_deviceTree->ItemsOf<DistrictInfo>();
    return ::CompareDeviceTree(tree, polled, m_nameTicks, ::GetTickCount(), changes);
}

// Nothing is prepared here and the answer goes to the window instead of the holder, so readers
// keep getting the cached tree while the poll runs. ApplyPolledTree then brings the answer into
// the cache.
bool SessionCaches::PollDeviceTree(HWND window, UINT message) {
    if (!m_deviceTree || m_deviceTree->IsLoading())
        return false;                             // the load under way brings the new state
    auto* request = static_cast<httpRequest_GetDeviceTreeList*>(CreateRequest(kDeviceTreeCode));
    if (!request)
        return false;
    request->districtId = -1;
    // Queue 1: a slow tree must not hold the first queue's calls of the modules.
    return SendRequest(3, request, new AnsyncReceiver(window, message, 0), 60) == 1;
}

int SessionCaches::ApplyPolledTree(const Receiver& polled) {
    std::vector<DistrictInfo> districts;
    for (DistrictInfo* d : polled.ItemsOf<DistrictInfo>())
        districts.push_back(*d);
    // A poll without districts, such as a failed one, counts as nothing changed; it must not be
    // read as every device having vanished.
    if (districts.empty())
        return 1;
    PolledChanges changes;
    DWORD started = ::GetTickCount();
    int compared = CompareDeviceTree(districts, changes);
    CString took;
    took.Format(L"#### 获取变更设备时间(ms) = %d\n", (int)(::GetTickCount() - started));
    ::OutputDebugStringW(took);                    // every poll, to the debugger only
    // Polled every half minute all day: a line only when something changed.
    if (compared == -1 || !changes.Empty())
        WriteRunLog("#### device changes compared in %u ms: %d devices, %d districts, %d users",
                    (unsigned)(::GetTickCount() - started), (int)changes.devices.size(),
                    (int)changes.districts.size(), (int)changes.accounts.size());
    if (compared == -1) {
        // Something new: a device, a district or a phone user, whom the phone users' list
        // must show as well.
        RefreshDeviceTree(nullptr);
        RefreshTalkInfo();
        return -1;
    }
    // One DeviceChanges carries a single kind, so the differences are split in three and each
    // non-empty part is merged and announced by itself: two changed devices and one changed user
    // make two notices. When a merge answers -1 a reload has been started, and the remaining parts
    // are dropped because the new tree replaces the cached one.
    DeviceChanges devices, renamed, accounts;
    devices.kind = DeviceChangeKind::Device;
    devices.devices = std::move(changes.devices);
    renamed.kind = DeviceChangeKind::District;
    renamed.districts = std::move(changes.districts);
    accounts.kind = DeviceChangeKind::Account;
    accounts.accounts = std::move(changes.accounts);
    for (const DeviceChanges* each : {&devices, &renamed, &accounts}) {
        bool any = !each->devices.empty() || !each->districts.empty() || !each->accounts.empty();
        if (any && MergeDeviceChanges(*each) == -1)
            return -1;
    }
    return 1;
}

int SessionCaches::MergeDeviceChanges(const DeviceChanges& changes) {
    if (!m_deviceTree || !m_deviceChanges)
        return 0;
    // The outcome is carried out of the locked block so that the reload or the notice below
    // happens with the lock released.
    bool merged;
    {
        AppReceiver::DataLock lock(*m_deviceTree);
        if (m_deviceTree->IsLoading())
            return 0;                             // the load under way brings the new state
        // An empty tree has nothing to merge into and counts as not merged, which leads to a
        // reload.
        std::vector<DistrictInfo*> tree = m_deviceTree->ItemsOf<DistrictInfo>();
        merged = !tree.empty() && ::MergeDeviceChanges(tree, changes, m_nameTicks, ::GetTickCount());
    }
    if (!merged) {
        WriteRunLog(L"设备变更：缓存中没有变更的对象，重新获取设备树");
        RefreshDeviceTree(nullptr);
        return -1;
    }
    // Listeners get copies of the changes and never pointers into the cached tree, which a later
    // load may replace. The kind travels in the extra value, so a listener can tell which of the
    // three row types to read.
    auto result = std::make_unique<Receiver>();
    result->Result().SetCode("1");
    AddCopies(*result, changes.devices);
    AddCopies(*result, changes.districts);
    AddCopies(*result, changes.accounts);
    result->SetExtra(static_cast<int>(changes.kind));
    result->SetNumber(1);                         // the holder's reset frees the extra block
    m_worker.Post(MSG_APP_RECEIVER_RESULT2, std::move(result), m_deviceChanges.get());
    return 1;
}

// The node is copied, so the caller's record may go away before the worker delivers the notice;
// the action travels in the extra value. False means that the session has ended or the post was
// refused.
bool SessionCaches::PostDeviceNodeEvent(const DeviceInfo& node, int action) {
    if (!m_activeDeviceNode)
        return false;
    auto result = std::make_unique<Receiver>();
    result->Result().SetCode("1");
    result->SetEntity(new DeviceInfo(node));
    result->SetExtra(action);
    result->SetNumber(1);
    return m_worker.Post(MSG_APP_RECEIVER_RESULT, std::move(result), m_activeDeviceNode.get());
}

bool SessionCaches::NotifyUserViewChanged() {
    if (!m_userViews)
        return false;
    // The notice carries a success code and no rows.
    auto result = std::make_unique<Receiver>();
    result->Result().SetCode("1");
    return m_worker.Post(MSG_APP_RECEIVER_RESULT, std::move(result), m_userViews.get());
}

// Delivered directly on the caller's thread, not through the worker. One receiver is reused for
// each selection, so its text holds only the latest number.
int SessionCaches::NotifyDeviceSelected(const char* number) {
    if (!m_selectedDevice || !number || !*number)
        return 0;
    std::string text(number);
    // Leaves room for the terminating zero: if kTextBytes were 64, a number of 70 characters would
    // be cut to 63.
    if (text.size() > static_cast<size_t>(Receiver::kTextBytes - 1))
        text.resize(Receiver::kTextBytes - 1);
    m_selectedDevice->Result().SetCode("1");
    m_selectedDevice->SetText(text.c_str());
    m_selectedDevice->Notify(0);
    return 1;
}

// Has a side effect: when the last load did not succeed, the call starts another one and still
// answers false, so asking again later can give true. The lock is released before that load
// prepares the holder.
bool SessionCaches::IsSubscriptionLoaded() {
    if (!m_subscriptions || m_subscriptions->IsLoading())
        return false;
    {
        AppReceiver::DataLock lock(*m_subscriptions);
        if (m_subscriptions->IsSuccess())
            return true;
    }
    LoadSubscriptions();                          // the last load failed: try again
    return false;
}

// False covers both a list that is not loaded and a device without subscriptions; a caller that
// must tell them apart has to ask IsSubscriptionLoaded.
bool SessionCaches::GetDeviceSubscriptions(const std::string& deviceNum, std::vector<SubscriptionInfo>& out) {
    out.clear();
    if (!IsSubscriptionLoaded())
        return false;
    AppReceiver::DataLock lock(*m_subscriptions);
    for (SubscriptionInfo* s : m_subscriptions->ItemsOf<SubscriptionInfo>())
        if (s->deviceNum == deviceNum)
            out.push_back(*s);
    return !out.empty();
}

bool SessionCaches::IsAlarmSubscribed(const std::string& deviceNum, bool flag) {
    std::vector<SubscriptionInfo> subscriptions;
    // The answer can be ignored, because the list is empty whenever it is false and the loop then
    // finds nothing.
    GetDeviceSubscriptions(deviceNum, subscriptions);
    int kind = flag ? 1 : 3;
    // A row with pushType "1,4" and messageMethod 1 matches when flag is true; with flag false
    // kind 3 is wanted and the same row does not.
    for (const SubscriptionInfo& s : subscriptions)
        if (s.pushType.find('4') != std::string::npos && s.messageMethod == kind)
            return true;
    return false;
}

// Success is read straight after the send, so a receiver passed in must have its result by then,
// as a SyncReceiver does. The cached groups are not changed: the new one appears after the next
// RefreshGroupList.
bool SessionCaches::CreateBusinessGroup(const CString& name, Receiver* receiver) {
    auto* request = static_cast<httpRequest_GroupCreate*>(CreateRequest(kGroupCreateCode));
    if (!request)
        return false;
    request->name = WideToAnsi(name);
    SyncReceiver own;
    Receiver* target = receiver ? receiver : &own;
    bool ok = SendRequest(0, request, target, 1) == 1 && target->IsSuccess();
    if (!receiver)
        own.ReleaseAll();
    return ok;
}

// message is written only when the platform call fails; if the request cannot be made the answer
// is also 0, but message keeps its old text.
int SessionCaches::AddDeviceToBusinessGroup(int groupId, const std::string& deviceNum, CString& message) {
    auto* request = static_cast<httpRequest_GroupAddDevice*>(CreateRequest(kGroupAddDeviceCode));
    if (!request)
        return 0;
    request->id = groupId;
    request->deviceNum = deviceNum;
    SyncReceiver receiver;
    int result = SendRequest(0, request, &receiver, 1) == 1 && receiver.IsSuccess() ? 1 : 0;
    // Read before ReleaseAll, while the receiver still has its result.
    if (!result)
        message = AnsiToWide(receiver.Result().GetSubMsg().c_str());
    receiver.ReleaseAll();
    return result;
}

// 0 stands for an ended session, a running load and a list without groups alike.
int SessionCaches::GetBusinessGroups(std::vector<std::pair<int, CString>>& out) {
    out.clear();
    if (!m_groups)
        return 0;
    AppReceiver::DataLock lock(*m_groups);
    if (m_groups->IsLoading())
        return 0;
    for (GroupInfo* group : m_groups->ItemsOf<GroupInfo>())
        out.emplace_back(group->groupId, AnsiToWide(group->groupName.c_str()));
    return static_cast<int>(out.size());
}

// QueryCloudRecords hands out what is stored here as the complete answer to the search, so a
// single page of a longer result must not be passed in.
void SessionCaches::CacheRecordList(const RecordQuery& query, std::vector<VideoFileInfo> records) {
    m_recordCache.Add(query.device.value, query.key, std::move(records));
}

// A cached but empty list answers true with out empty; when nothing is cached, out keeps its old
// content.
bool SessionCaches::FindCachedRecords(const std::string& deviceKey, std::vector<VideoFileInfo>& out) const {
    const std::vector<VideoFileInfo>* found = m_recordCache.FindDevice(deviceKey);
    if (found)
        out = *found;
    return found != nullptr;
}

// The list does not own the receivers, so each must be removed before it is destroyed. A null or a
// duplicate is refused, which lets one removal undo one successful add.
bool SessionCaches::AddPendingReceiver(Receiver* receiver) {
    if (!receiver ||
        std::find(m_pendingReceivers.begin(), m_pendingReceivers.end(), receiver) != m_pendingReceivers.end())
        return false;
    m_pendingReceivers.push_back(receiver);
    return true;
}

// A receiver that is not listed is ignored, as happens when End has already cleared the list.
void SessionCaches::RemovePendingReceiver(Receiver* receiver) {
    auto it = std::find(m_pendingReceivers.begin(), m_pendingReceivers.end(), receiver);
    if (it != m_pendingReceivers.end())
        m_pendingReceivers.erase(it);
}

// Asks each holder, since a receiver may be registered with several. After End there are none left
// and this does nothing.
void SessionCaches::DetachFromAppReceivers(Receiver* receiver) {
    for (AppReceiver* holder : Holders())
        holder->Detach(receiver);
}

// Does nothing when no caches are registered, so a window destroyed outside a session can call it
// too.
void DetachFromAppReceivers(Receiver* receiver) {
    if (SessionCaches* caches = CurrentCaches())
        caches->DetachFromAppReceivers(receiver);
}
