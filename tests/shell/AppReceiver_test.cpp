#include "tests/support/Doctest.h"

#include <atomic>
#include <functional>

#include "api/Receiver.h"
#include "platform/Thread.h"
#include "shell/AppMessages.h"
#include "shell/AppReceiver.h"
#include "tests/shell/FrameWait.h"

namespace {

// A listener or waiter that counts what it was told and can act inside its Notify.
class Probe : public Receiver {
public:
    void Notify(int param) override {
        Receiver::Notify(param);
        lastCode = Result().GetCode();
        ++notified;
        if (onNotify)
            onNotify();
    }
    void Prepare(int) override { ++prepared; }
    std::atomic<int> notified{0};
    std::atomic<int> prepared{0};
    std::string lastCode;
    std::function<void()> onNotify;
};

void Complete(AppReceiver& holder, const char* code) {
    holder.Prepare(0);
    holder.Result().SetCode(code);
    holder.Notify(0);
}

// A message-only window that counts one message.
struct CountingWindow {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<CountingWindow*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m == self->watched) {
            ++self->count;
            return 0;
        }
        return ::DefWindowProcW(h, m, w, l);
    }
    explicit CountingWindow(UINT message) : watched(message) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"FrameTestCounting";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(0, L"FrameTestCounting", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CountingWindow() { ::DestroyWindow(hwnd); }
    UINT watched;
    HWND hwnd;
    std::atomic<int> count{0};
};

}  // namespace

TEST_CASE("holder lists: a duplicate add keeps one entry, a waiter gets one result") {
    struct Row {
        int results;
        int listenerAdds;
        int waiterAdds;
        int listenerNotified;
        int waiterNotified;
    };
    const Row rows[] = {
        {1, 1, 1, 1, 1},
        {2, 2, 1, 2, 1},     // the same listener added twice still gets each result once
        {3, 1, 2, 3, 1},     // a waiter added twice gets only the next result
        {0, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.results);
        CAPTURE(row.listenerAdds);
        CAPTURE(row.waiterAdds);
        AppReceiver holder;
        Probe listener, waiter;
        for (int i = 0; i < row.listenerAdds; ++i)
            CHECK(holder.AddListener(&listener) == 1);
        for (int i = 0; i < row.waiterAdds; ++i)
            CHECK(holder.AddWaiter(&waiter) == 1);
        for (int i = 0; i < row.results; ++i)
            Complete(holder, "1");
        CHECK(listener.notified == row.listenerNotified);
        CHECK(waiter.notified == row.waiterNotified);
        CHECK(listener.prepared == row.results);
    }
}

// The waiters of a load were told from the list of the next one: a load that began while the
// last one's listeners were still told (a refresh right after another) gave its failure to the
// first refresh's panel as well, two boxes for one refresh.
TEST_CASE("a waiter hears the load it waited for, also when the next load ends while it is told") {
    AppReceiver holder;
    Probe listener, first, second;
    holder.AddListener(&listener);
    holder.AddWaiter(&first);
    listener.onNotify = [&] {
        if (listener.notified != 1) return;
        holder.AddWaiter(&second);
        Complete(holder, "-12");               // the next load, whole, before the first is told
    };
    Complete(holder, "1");
    CHECK(listener.notified == 2);
    CHECK(first.notified == 1);
    CHECK(first.lastCode == "1");
    CHECK(second.notified == 1);
    CHECK(second.lastCode == "-12");
    Complete(holder, "1");
    CHECK(first.notified == 1);
    CHECK(second.notified == 1);
}

TEST_CASE("holder is busy from Prepare to Notify and hands the result texts on") {
    AppReceiver holder;
    Probe listener, waiter;
    holder.AddListener(&listener);
    holder.AddWaiter(&waiter);
    CHECK(holder.Wait(10) == 1);
    holder.Prepare(0);
    CHECK(holder.Wait(10) == 0);
    holder.Result().SetCode("-11");
    holder.Notify(0);
    CHECK(holder.Wait(10) == 1);
    CHECK(listener.lastCode == "-11");
    CHECK(waiter.lastCode == "-11");
}

TEST_CASE("a reader during a load becomes a listener; after it, gets a copy") {
    struct Row {
        bool loading;
        bool subscribe;
        const char* code;
        int returned;
        int notifiedByNextLoad;
    };
    const Row rows[] = {
        {true, false, "1", 0, 1},
        {false, false, "1", 1, 0},
        {false, true, "1", 1, 1},
        {false, false, "-12", -1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.loading);
        CAPTURE(row.subscribe);
        CAPTURE(row.code);
        AppReceiver holder;
        Complete(holder, row.code);
        if (row.loading)
            holder.Prepare(0);
        Probe reader;
        CHECK(holder.CopyOut(&reader, row.subscribe) == row.returned);
        if (!row.loading)
            CHECK(reader.Result().GetCode() == row.code);
        if (row.loading) {
            holder.Result().SetCode(row.code);
            holder.Notify(0);
        } else {
            Complete(holder, row.code);
        }
        CHECK(reader.notified == row.notifiedByNextLoad);
    }
}

TEST_CASE("a listener that detached during a delivery is not delivered to") {
    // The lists used to be walked live while a listener's Notify changed them.
    AppReceiver holder;
    Probe first, second;
    first.onNotify = [&] { holder.Detach(&second); };
    holder.AddListener(&first);
    holder.AddListener(&second);
    Complete(holder, "1");
    CHECK(first.notified == 1);
    CHECK(second.notified == 0);
}

TEST_CASE("a waiter that detached before the result arrives gets nothing") {
    AppReceiver holder;
    Probe waiter;
    holder.AddWaiter(&waiter);
    holder.Prepare(0);
    holder.Detach(&waiter);
    holder.Notify(0);
    CHECK(waiter.notified == 0);
}

TEST_CASE("the device tree holder announces only the first result to the main frame") {
    CountingWindow frame(MSG_RECEIVER_RESULT);
    AppReceiver_Device tree;
    Complete(tree, "1");                          // no main frame yet: nothing to announce to
    tree.SetAnnounceWindow(frame.hwnd);
    frametest::WaitUntil([] { return true; });
    CHECK(frame.count == 0);
    Complete(tree, "1");
    CHECK(frametest::WaitUntil([&] { return frame.count == 1; }));
    Complete(tree, "1");
    Complete(tree, "1");
    CountingWindow flush(WM_USER);
    ::PostMessageW(flush.hwnd, WM_USER, 0, 0);    // posted after any further announcement
    CHECK(frametest::WaitUntil([&] { return flush.count == 1; }));
    CHECK(frame.count == 1);
}

TEST_CASE("a UI reader while a listener sends to the UI thread does not deadlock") {
    // The tree's lock used to be held from the load's start through the listeners' Notify, so a
    // UI reader waiting for it and a listener's SendMessage to the UI thread waited on each other.
    CountingWindow ui(WM_APP + 7);
    AppReceiver_Device tree;
    Probe listener;
    listener.onNotify = [&] { ::SendMessageW(ui.hwnd, WM_APP + 7, 0, 0); };
    tree.AddListener(&listener);
    tree.Prepare(0);
    std::atomic<bool> sent{false};
    auto engine = platform::StartThread([&] {
        tree.Result().SetCode("1");
        tree.Notify(0);
        sent = true;
    });
    REQUIRE(engine);
    Probe reader;
    int copied = tree.CopyOut(&reader, false);    // during or after the load, never blocked
    CHECK((copied == 0 || copied == 1));
    CHECK(frametest::WaitUntil([&] { return sent.load(); }));
    CHECK(platform::JoinThread(engine, 20000));
    CHECK(ui.count == 1);
    CHECK(listener.notified == 1);
}

TEST_CASE("detaching from another thread waits for the delivery to that receiver to end") {
    AppReceiver holder;
    Probe listener;
    std::atomic<bool> inNotify{false};
    std::atomic<bool> release{false};
    std::atomic<bool> notifyEnded{false};
    listener.onNotify = [&] {
        inNotify = true;
        while (!release)
            ::Sleep(1);
        notifyEnded = true;
    };
    holder.AddListener(&listener);
    holder.Prepare(0);
    auto engine = platform::StartThread([&] { holder.Notify(0); });
    REQUIRE(engine);
    REQUIRE(frametest::WaitUntil([&] { return inNotify.load(); }));
    auto releaser = platform::StartThread([&] { release = true; });
    holder.Detach(&listener);
    CHECK(notifyEnded.load());                    // Detach returned only after the delivery
    CHECK(platform::JoinThread(engine, 20000));
    CHECK(platform::JoinThread(releaser, 20000));
}

TEST_CASE("record holder gives waiters the whole result and skips the asking receiver") {
    AppReceiver_Record records;
    Probe asking, other, waiter;
    records.AddListener(&asking);
    records.AddListener(&other);
    records.AddWaiter(&waiter);
    records.Prepare(0);
    records.Result().SetCode("1");
    records.SetText("key-7");
    records.NotifyExcept(&asking);
    CHECK(asking.notified == 0);
    CHECK(other.notified == 1);
    CHECK(waiter.notified == 1);
    CHECK(std::string(waiter.GetText()) == "key-7");
}

namespace {

struct Tracked {
    static std::atomic<int> alive;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};
std::atomic<int> Tracked::alive{0};

}  // namespace

TEST_CASE("today's class, alarm, log and recording holders free the last records when the next load starts") {
    // Their reset went through ReleaseAll, which resets again: the first reload never returned.
    // The recording holder forgot its page after telling and never freed its records: the
    // records a list opened later copies out must stay until the next load, and then go.
    AppReceiver_GetTodayClass today;
    AppReceiver_Alarm alarms;
    AppReceiver_Log logs;
    AppReceiver_Record records;
    for (AppReceiver* holder : {static_cast<AppReceiver*>(&today), static_cast<AppReceiver*>(&alarms),
                                static_cast<AppReceiver*>(&logs), static_cast<AppReceiver*>(&records)}) {
        Probe waiter;
        holder->AddWaiter(&waiter);
        holder->Prepare(0);
        holder->AddItem(new Tracked);
        holder->AddItem(new Tracked);
        holder->SetEntity(new Tracked);
        holder->Result().SetCode("1");
        holder->Notify(0);
        CHECK(waiter.notified == 1);
        CHECK(Tracked::alive == 3);
        Probe late;
        CHECK(holder->CopyOut(&late, false) == 1);
        CHECK(late.ItemCount() == 2);
        CHECK(late.GetEntity() != nullptr);
        holder->Prepare(0);
        CHECK(Tracked::alive == 0);
        CHECK(holder->ItemCount() == 0);
        CHECK(holder->IsLoading());
        holder->Notify(0);
    }
}
