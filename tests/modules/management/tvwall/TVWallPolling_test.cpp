// The polling plan of the TV wall: intervals, timer, binding, rotation, random fill, failures
// and lists edited while a step runs.
#include "tests/support/Doctest.h"

#include <map>
#include <set>

#include "modules/management/TVWallPolling.h"

namespace {

// Drives a PollingPlan by hand, with no window, timer or server behind it. A test fills the plan's
// lists and channel records, takes a snapshot, runs a step on it with a caller that records the
// calls, then gives the same snapshot and the outcome back to the plan. Rotation therefore shows
// only after the merge, and the next step needs a fresh snapshot. Tests that need a plan or a
// caller build their own, so no state passes from one case to the next.
DeviceInfo Dev(const char* num) {
    DeviceInfo d;
    d.value = num;
    d.name = std::string("cam") + num;
    return d;
}

// The window number only fills the record's windowIndex; the slot is chosen by plan.Channel(n) at
// the call, so the tests pass the same number to both.
DecoderChannelInfo Channel(const char* decoder, const char* channel, int window) {
    DecoderChannelInfo c;
    c.extraText = decoder;
    c.channelNum = channel;
    c.windowIndex = window;
    return c;
}

// Records every call; devices in failing answer no.
struct FakeCaller {
    std::set<std::string> failing;
    std::vector<PollCall> calls;
    // The returned function holds a pointer to this object, so the FakeCaller must outlive every
    // step that uses it. Calls add up over several steps until a test clears them.
    PollCaller Fn() {
        return [this](const PollCall& c) {
            // Recorded before the answer is decided, so failed attempts appear in the trace too.
            calls.push_back(c);
            PollCallResult r;
            r.ok = !failing.count(c.device.value);
            if (r.ok) r.playUrl = "rtsp://127.0.0.1/live/" + c.device.value;
            return r;
        };
    }
    // Window 0 asking for device a gives "0:a "; each entry ends in a space, and so do the
    // expected strings.
    std::string Trace() const {
        std::string t;
        for (const auto& c : calls) t += std::to_string(c.window) + ":" + c.device.value + " ";
        return t;
    }
};

std::string Numbers(const std::vector<DeviceInfo>& list) {
    std::string t;
    for (const auto& d : list) t += d.value + " ";
    return t;
}

void Step(PollingPlan& plan, FakeCaller& caller) {
    PollStepInput before = plan.Snapshot();
    // The merge gets the snapshot the step ran on, which lets it tell the step's own changes from
    // edits made meanwhile.
    plan.MergeStep(before, RunPollStep(before, caller.Fn()));
}

}  // namespace

TEST_CASE("interval texts: 1-1440 minutes start, 0 stops, anything else is refused") {
    struct Case {
        const wchar_t* text;
        IntervalAction action;
        int minutes;
    } cases[] = {
        {L"3", IntervalAction::Start, 3},       {L"1", IntervalAction::Start, 1},
        {L"1440", IntervalAction::Start, 1440}, {L"0", IntervalAction::Stop, 0},
        {L"-3", IntervalAction::Refuse, 0},     {L"abc", IntervalAction::Refuse, 0},
        {L"99999", IntervalAction::Refuse, 0},  {L"1441", IntervalAction::Refuse, 0},
        {L"", IntervalAction::Refuse, 0},       {L"05", IntervalAction::Refuse, 0},
        {L"3 ", IntervalAction::Refuse, 0},     {L"4294967299", IntervalAction::Refuse, 0},
        {L"00", IntervalAction::Refuse, 0},     {L"+3", IntervalAction::Refuse, 0},
    };
    // "4294967299" is 2^32 + 3, so a parser that wrapped at 32 bits would accept it as 3. "05" and
    // "00" show that leading zeros are refused as well.
    for (const auto& c : cases) {
        CAPTURE(CString(c.text));
        PollInterval i = ParsePollInterval(c.text);
        CHECK(i.action == c.action);
        // Stop and Refuse both expect 0 minutes, so only the action tells them apart.
        CHECK(i.minutes == c.minutes);
    }
    CHECK(ParsePollInterval(nullptr).action == IntervalAction::Refuse);
    CHECK(PollPeriodMs(1) == 60000u);
    CHECK(PollPeriodMs(1440) == 86400000u);
    // The second argument is the length of a minute in milliseconds: 3 x 100 = 300.
    CHECK(PollPeriodMs(3, 100) == 300u);
    // A draft's interval is not checked against the pane's bound: 71583 minutes and more
    // overflowed the 32-bit period into a short or zero timer.
    for (int minutes : {1441, 71583, 100000, 2147483647}) {
        CAPTURE(minutes);
        // Long intervals are held at one day. 71583 x 60000 is 4294980000, which would wrap in 32
        // bits to a timer of 12704 ms.
        CHECK(PollPeriodMs(minutes) == 86400000u);
    }
    // Zero and negative values are raised to one minute, so the period is never 0.
    CHECK(PollPeriodMs(0) == 60000u);
    CHECK(PollPeriodMs(-5) == 60000u);
}

TEST_CASE("only the polling timer is a polling step") {
    CHECK(IsPollTimer(57001));
    for (UINT_PTR other : {0u, 1u, 57000u, 57002u, 10001u, 55001u}) CHECK_FALSE(IsPollTimer(other));
}

TEST_CASE("a window is bound when its channel number is not empty, one digit included") {
    // "A" passes because the test is for emptiness, not for a number.
    for (const char* num : {"1", "9", "10", "A"}) CHECK(IsChannelBound(Channel("d", num, 0)));
    CHECK_FALSE(IsChannelBound(Channel("d", "", 0)));
    PollingPlan plan;
    CHECK_FALSE(plan.AnyWindowBound());
    plan.Channel(3) = Channel("d", "2", 3);
    CHECK(plan.AnyWindowBound());
    plan.ClearChannels();
    CHECK_FALSE(plan.AnyWindowBound());
    // Clearing unbinds the slot but leaves it with its own window index.
    CHECK(plan.Channel(3).windowIndex == 3);
}

TEST_CASE("lists never hold a device number twice") {
    PollingPlan plan;
    CHECK(plan.AddToWindow(0, Dev("1")));
    CHECK_FALSE(plan.AddToWindow(0, Dev("1")));
    // Uniqueness holds within one list: the same device may be in two windows' lists and in the
    // random list.
    CHECK(plan.AddToWindow(1, Dev("1")));
    CHECK(plan.AddToRandom(Dev("1")));
    CHECK_FALSE(plan.AddToRandom(Dev("1")));
    CHECK_FALSE(plan.AddToWindow(16, Dev("2")));
    CHECK_FALSE(plan.AddToWindow(-1, Dev("2")));
    // One Remove takes the number out of every list that holds it.
    plan.Remove("1");
    CHECK(plan.WindowList(0).empty());
    CHECK(plan.WindowList(1).empty());
    CHECK(plan.RandomList().empty());
}

TEST_CASE("empty lists: a step calls nothing") {
    PollingPlan plan;
    plan.SetWindowCount(4);
    // Window 0 is bound, so the absence of calls comes from the empty lists and not from a missing
    // channel.
    plan.Channel(0) = Channel("d1", "1", 0);
    FakeCaller caller;
    Step(plan, caller);
    CHECK(caller.calls.empty());
}

TEST_CASE("window lists rotate in list order, one call per bound window per step") {
    PollingPlan plan;
    plan.SetWindowCount(4);
    plan.Channel(0) = Channel("d1", "1", 0);
    plan.Channel(1) = Channel("d1", "2", 1);
    for (const char* n : {"a", "b", "c"}) plan.AddToWindow(0, Dev(n));
    for (const char* n : {"x", "y"}) plan.AddToWindow(1, Dev(n));
    plan.AddToWindow(2, Dev("unbound"));   // window 2 has no channel: left out in wall mode
    FakeCaller caller;
    for (int i = 0; i < 4; ++i) Step(plan, caller);
    // The lists turn independently: window 0 needs three steps to come round to a, window 1 only
    // two to come round to x.
    CHECK(caller.Trace() == "0:a 1:x 0:b 1:y 0:c 1:x 0:a 1:y ");
    CHECK(caller.calls[1].channel.extraText == "d1");
    CHECK(caller.calls[1].channel.channelNum == "2");
    CHECK(plan.Shown(0) == "a");
    CHECK(plan.Shown(1) == "y");
}

TEST_CASE("big-screen mode polls every window, bound or not") {
    PollingPlan plan;
    plan.SetDecoderMode(false);
    plan.SetWindowCount(4);
    plan.AddToWindow(2, Dev("p"));
    plan.AddToWindow(2, Dev("q"));
    FakeCaller caller;
    PollStepInput before = plan.Snapshot();
    PollStepOutcome out = RunPollStep(before, caller.Fn());
    // Four windows but one event, since the other three have empty lists.
    REQUIRE(out.events.size() == 1);
    CHECK(out.events[0].playUrl == "rtsp://127.0.0.1/live/p");
    plan.MergeStep(before, out);
    CHECK(plan.Shown(2) == "p");
}

TEST_CASE("a failed call in a window list sends the device to the end and the window shows nothing") {
    PollingPlan plan;
    plan.SetWindowCount(1);
    plan.Channel(0) = Channel("d1", "1", 0);
    for (const char* n : {"a", "b"}) plan.AddToWindow(0, Dev(n));
    FakeCaller caller;
    caller.failing = {"a"};
    Step(plan, caller);
    CHECK(plan.Shown(0).empty());
    // Only a is tried in this step: window 0 stays empty until the next step, which starts with b.
    // A random list instead tries its next device at once.
    CHECK(Numbers(plan.WindowList(0)) == "b a ");
    caller.failing.clear();
    Step(plan, caller);
    Step(plan, caller);
    CHECK(caller.Trace() == "0:a 0:b 0:a ");
}

TEST_CASE("a random list fills windows 0..n-1, n the smaller of its size and the window count") {
    struct Case {
        int windows;
        int devices;
        const char* trace;
    } cases[] = {
        {4, 2, "0:r0 1:r1 "},
        {4, 4, "0:r0 1:r1 2:r2 3:r3 "},
        {2, 5, "0:r0 1:r1 "},
        {1, 1, "0:r0 "},
    };
    for (const auto& c : cases) {
        CAPTURE(c.windows);
        CAPTURE(c.devices);
        PollingPlan plan;
        plan.SetDecoderMode(false);
        plan.SetWindowCount(c.windows);
        // The temporary string lives until the whole statement ends, so the pointer stays valid
        // while Dev copies it.
        for (int i = 0; i < c.devices; ++i) plan.AddToRandom(Dev(("r" + std::to_string(i)).c_str()));
        // If window lists were used here, the trace would hold "0:w ".
        plan.AddToWindow(0, Dev("w"));   // a random list takes precedence over window lists
        FakeCaller caller;
        Step(plan, caller);
        CHECK(caller.Trace() == c.trace);
    }
}

TEST_CASE("the random list rotates: the next step shows the devices after the shown ones") {
    PollingPlan plan;
    plan.SetDecoderMode(false);
    plan.SetWindowCount(2);
    for (const char* n : {"a", "b", "c", "d", "e"}) plan.AddToRandom(Dev(n));
    FakeCaller caller;
    // Each step tells which devices left their windows (their item text is emptied).
    std::string left;
    for (int i = 0; i < 3; ++i) {
        PollStepInput before = plan.Snapshot();
        PollStepOutcome out = RunPollStep(before, caller.Fn());
        // Devices shown by the previous step and not by this one: none at first, then a and b,
        // then c and d.
        left += Numbers(out.left) + "| ";
        plan.MergeStep(before, out);
    }
    CHECK(caller.Trace() == "0:a 1:b 0:c 1:d 0:e 1:a ");
    CHECK(left == "| a b | c d | ");
}

TEST_CASE("a transient failure moves a random device to the end, it is not dropped") {
    PollingPlan plan;
    plan.SetDecoderMode(false);
    plan.SetWindowCount(2);
    for (const char* n : {"a", "b", "c"}) plan.AddToRandom(Dev(n));
    FakeCaller caller;
    caller.failing = {"a"};
    Step(plan, caller);
    // The failure does not use up window 0: b is tried there next, and c goes to window 1.
    CHECK(caller.Trace() == "0:a 0:b 1:c ");
    CHECK(plan.RandomList().size() == 3);
    CHECK(plan.Shown(0) == "b");
    CHECK(plan.Shown(1) == "c");
    caller.failing.clear();
    caller.calls.clear();
    Step(plan, caller);
    // The failed a went to the end first, then b and c after they were shown, so the order is a b
    // c again and a gets its retry at once.
    CHECK(caller.Trace() == "0:a 1:b ");
}

TEST_CASE("every device failing: each is tried once in the step and all stay in the list") {
    PollingPlan plan;
    plan.SetDecoderMode(false);
    plan.SetWindowCount(3);
    for (const char* n : {"a", "b", "c"}) plan.AddToRandom(Dev(n));
    FakeCaller caller;
    caller.failing = {"a", "b", "c"};
    Step(plan, caller);
    // The number of attempts is bounded by the list's size, so a step ends even when nothing
    // answers.
    CHECK(caller.calls.size() == 3);
    // Three moves to the end bring the list back to its first order: b c a, c a b, a b c.
    CHECK(Numbers(plan.RandomList()) == "a b c ");
}

TEST_CASE("lists changed while a step ran keep the change") {
    PollingPlan plan;
    plan.SetWindowCount(1);
    plan.Channel(0) = Channel("d1", "1", 0);
    for (const char* n : {"a", "b", "c"}) plan.AddToWindow(0, Dev(n));
    FakeCaller caller;
    PollStepInput before = plan.Snapshot();
    PollStepOutcome out = RunPollStep(before, caller.Fn());
    // The operator removes the device being shown and adds another meanwhile.
    plan.Remove("a");
    plan.AddToWindow(0, Dev("z"));
    plan.MergeStep(before, out);
    // The step alone would have left b c a. The merge keeps its rotation, does not bring the
    // removed a back, and keeps z at the end.
    CHECK(Numbers(plan.WindowList(0)) == "b c z ");
    CHECK(plan.Shown(0).empty());
}

TEST_CASE("a window's menu lists the polling list its channel record points at") {
    PollingPlan plan;
    plan.SetWindowCount(4);
    plan.AddToWindow(1, Dev("a"));
    plan.AddToWindow(1, Dev("b"));
    plan.AddToWindow(2, Dev("c"));
    plan.AddToRandom(Dev("r"));
    struct Row {
        int window;
        const char* names;
    } rows[] = {{0, ""}, {1, "cama camb "}, {2, "camc "}, {3, ""}, {15, ""}, {16, ""}, {-1, ""}};
    for (const Row& row : rows) {
        CAPTURE(row.window);
        std::string joined;
        // No channel is bound here, so the names do not depend on binding. Windows 16 and -1 give
        // an empty list, and the random device r appears under no window.
        for (const std::string& n : plan.WindowListNames(row.window)) joined += n + " ";
        CHECK(joined == row.names);
    }
}
