/*
 * Runs a real AppWorker against an AppReceiver holder and checks what the holder's listeners
 * receive. A case registers listeners on the holder, posts a Receiver built by ResultWithText,
 * then compares the code and text the listeners recorded. Accepted posts are delivered on another
 * thread, so the tests poll atomic counters through WaitUntil before reading the recorded fields.
 * A refused post is checked straight after Post returns.
 */
#include "tests/support/Doctest.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "api/Receiver.h"
#include "shell/AppMessages.h"
#include "shell/AppReceiver.h"
#include "shell/AppWorker.h"
#include "tests/shell/FrameWait.h"

namespace {

class Listener : public Receiver {
public:
    void Notify(int param) override {
        Receiver::Notify(param);
        code = Result().GetCode();
        text = GetText();
        thread = ::GetCurrentThreadId();
        // Raised last: the other fields are plain, so the test thread may read them only once this
        // atomic count shows they have been written.
        ++notified;
    }
    std::atomic<int> notified{0};
    std::string code;
    std::string text;
    DWORD thread = 0;
};

// Code "1" marks a posted result, distinct from the "-1" that a listener sees when the post is
// refused.
std::unique_ptr<Receiver> ResultWithText(const char* text) {
    auto result = std::make_unique<Receiver>();
    result->Result().SetCode("1");
    result->SetText(text);
    return result;
}

}  // namespace

TEST_CASE("the worker delivers a posted result to the holder's listeners on its own thread") {
    for (UINT message : {MSG_APP_RECEIVER_RESULT, MSG_APP_RECEIVER_RESULT2}) {
        CAPTURE(message);
        AppWorker worker;
        REQUIRE(worker.Start());
        AppReceiver holder;
        Listener listener;
        holder.AddListener(&listener);
        CHECK(worker.Post(message, ResultWithText("node 12"), &holder));
        CHECK(frametest::WaitUntil([&] { return listener.notified == 1; }));
        CHECK(listener.code == "1");
        CHECK(listener.text == "node 12");
        CHECK(listener.thread != ::GetCurrentThreadId());
        // Polled, because the count rises inside Notify and the worker may still be finishing with
        // the holder when the test sees it.
        CHECK(frametest::WaitUntil([&] { return holder.Wait(0) == 1; }));
        worker.Stop();
        CHECK_FALSE(worker.IsRunning());
    }
}

// A post on this thread while the worker still delivered the previous result reset the holder
// under the delivery: the listeners after the first got an empty result, and merged device
// changes reached only the first tree.
TEST_CASE("a result posted while the previous one is being delivered leaves that delivery whole") {
    class Recorder : public Receiver {
    public:
        explicit Recorder(HANDLE hold = nullptr) : m_hold(hold) {}
        void Notify(int param) override {
            Receiver::Notify(param);
            texts.push_back(Result().GetCode() + ":" + GetText());
            // Only the first result blocks: the second makes the size 2 and passes straight
            // through. The ten second limit lets the worker go on if the test ends before setting
            // the event.
            if (m_hold && texts.size() == 1) {
                reached = true;
                ::WaitForSingleObject(m_hold, 10000);
            }
            ++notified;
        }
        std::vector<std::string> texts;
        std::atomic<bool> reached{false};
        std::atomic<int> notified{0};

    private:
        HANDLE m_hold;
    };
    // Manual reset and initially unset, so once set it stays set, even if the listener has not
    // begun waiting.
    platform::OwnedHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    AppWorker worker;
    REQUIRE(worker.Start());
    AppReceiver holder;
    Recorder first(release.Get()), second;
    holder.AddListener(&first);
    holder.AddListener(&second);
    REQUIRE(worker.Post(MSG_APP_RECEIVER_RESULT2, ResultWithText("devices"), &holder));
    REQUIRE(frametest::WaitUntil([&] { return first.reached.load(); }));
    // Here the first listener has recorded "1:devices" and is held, while the second has recorded
    // nothing, so a holder changed by this post would show in the second's texts.
    REQUIRE(worker.Post(MSG_APP_RECEIVER_RESULT2, ResultWithText("districts"), &holder));
    ::SetEvent(release.Get());
    // The second listener was added last; its count of 2 stands for both listeners being done,
    // which relies on notification in the order added.
    REQUIRE(frametest::WaitUntil([&] { return second.notified == 2; }));
    CHECK(first.texts == std::vector<std::string>{"1:devices", "1:districts"});
    CHECK(second.texts == std::vector<std::string>{"1:devices", "1:districts"});
    worker.Stop();
}

TEST_CASE("a post the worker cannot take completes the holder with a failure") {
    // A notice posted before the worker existed left its holder busy for ever.
    struct Row {
        const char* name;
        bool started;
        bool stopped;
    };
    const Row rows[] = {{"never started", false, false}, {"stopped", true, true}};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        AppWorker worker;
        if (row.started)
            REQUIRE(worker.Start());
        if (row.stopped)
            worker.Stop();
        AppReceiver holder;
        Listener listener;
        holder.AddListener(&listener);
        CHECK_FALSE(worker.Post(MSG_APP_RECEIVER_RESULT, ResultWithText("x"), &holder));
        // No polling here: the failure must have reached holder and listener by the time Post
        // returns, as no worker is running to deliver it later.
        CHECK(holder.Wait(0) == 1);
        CHECK(listener.notified == 1);
        CHECK(listener.code == "-1");
    }
}

TEST_CASE("a post right after Start reaches the worker") {
    // Repeated with a fresh worker each time, since a post lost during thread start-up would
    // depend on timing and could slip through a single run.
    for (int i = 0; i < 20; ++i) {
        CAPTURE(i);
        AppWorker worker;
        REQUIRE(worker.Start());
        AppReceiver holder;
        Listener listener;
        holder.AddListener(&listener);
        CHECK(worker.Post(MSG_APP_RECEIVER_RESULT, ResultWithText("first"), &holder));
        CHECK(frametest::WaitUntil([&] { return listener.notified == 1; }));
        CHECK(listener.code == "1");
    }
}
