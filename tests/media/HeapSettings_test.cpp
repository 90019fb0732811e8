// The heap settings are judged in a child process of their own: the heap's totals belong to the
// whole process, and in the test program they also hold what every earlier case left. The child
// runs with the address layout fixed: with it random, the main heap's break now and then
// started just below one of Wine's reserved ranges, could not grow in one piece, and glibc
// then never gave its top back, whatever the settings (one launch in fifty failed).
#include "media/HeapSettings.h"

#include "platform/Handles.h"
#include "platform/Thread.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <malloc.h>
#include <sys/personality.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char kProbeCase[] = "heap settings probed alone";

void* Touched(size_t bytes) {
    void* block = malloc(bytes);
    REQUIRE(block);
    memset(block, 1, bytes);
    return block;
}

// Room between the main heap's end and the next mapping above it, in bytes.
unsigned long RoomAboveHeap() {
    FILE* maps = fopen("/proc/self/maps", "r");
    REQUIRE(maps);
    char line[512];
    unsigned long heapEnd = 0, next = 0;
    while (fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        sscanf(line, "%lx-%lx", &start, &end);
        if (heapEnd && !next) next = start;
        if (strstr(line, "[heap]")) heapEnd = end;
    }
    fclose(maps);
    return heapEnd && next ? next - heapEnd : 0;
}

// The main heap's free top after blocks of 64 KiB, taken from a trimmed top, are freed again
// from the last to the first. A block glibc finds in a free hole lower down (what start-up left)
// is not from the top: it stays taken until the top is measured, and another is asked for.
// The blocks are kept in arrays on the stack: a list growing on the heap took its room from
// the top now and then, between two blocks, and the block below stayed apart from the top.
constexpr int kMostBlocks = 64;
size_t TopAfterFreeing(int blocks) {
    REQUIRE(blocks <= kMostBlocks);
    malloc_trim(0);
    // The main heap's top chunk ends at the program break.
    const char* topStart = static_cast<const char*>(sbrk(0)) - mallinfo2().keepcost;
    void* fromTop[kMostBlocks];
    void* fromHoles[1024];
    int onTop = 0, inHoles = 0;
    while (onTop < blocks) {
        void* block = Touched(64 * 1024);
        if (block >= topStart)
            fromTop[onTop++] = block;
        else if (inHoles < int(std::size(fromHoles)))
            fromHoles[inHoles++] = block;
        else
            FAIL("more than 1024 holes below the heap's top");
    }
    while (onTop > 0)
        free(fromTop[--onTop]);
    size_t top = mallinfo2().keepcost;
    while (inHoles > 0)
        free(fromHoles[--inHoles]);
    return top;
}

int HeapArenas() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    REQUIRE(out);
    malloc_info(0, out);
    fclose(out);
    int arenas = 0;
    for (const char* at = strstr(text, "<heap nr="); at; at = strstr(at + 1, "<heap nr="))
        ++arenas;
    free(text);
    return arenas;
}

}  // namespace

TEST_CASE("heap settings probed alone" * doctest::skip()) {
    REQUIRE(RoomAboveHeap() >= 8u << 20);   // the trim checks need a main heap in one piece
    // What start-up may do before the first stream: a large block freed. Left to itself glibc
    // then maps only blocks of its size and more alone, and keeps up to twice that free at a
    // heap's top; the settings must hold whatever came before them.
    free(Touched(4 << 20));
    media::SetUpHeapForStreams();
    free(Touched(4 << 20));   // and a closed stream's ring after them

    struct Block {
        const char* what;
        size_t bytes;
        bool mappedAlone;
    };
    const Block blocks[] = {
        {"a picture buffer", 1 << 20, true},
        {"just over the threshold", (size_t)media::kMapAloneBytes + 4096, true},
        {"a key frame's parameter set", 172 * 1024, false},
        {"just under the threshold", (size_t)media::kMapAloneBytes - 8192, false},
    };
    for (const Block& block : blocks) {
        CAPTURE(block.what);
        const size_t mapped = mallinfo2().hblks;
        void* p = Touched(block.bytes);
        CHECK(mallinfo2().hblks == mapped + (block.mappedAlone ? 1 : 0));
        free(p);
        CHECK(mallinfo2().hblks == mapped);
    }

    // A free top below the trim size stays for the next blocks; a larger one goes back.
    CHECK(TopAfterFreeing(4) >= 256u * 1024);
    CHECK(TopAfterFreeing(64) < (size_t)media::kTrimBytes);

    // Eight threads holding blocks at once share the arenas.
    constexpr int kThreads = 8;
    platform::OwnedHandle go(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    volatile LONG ready = 0;
    std::vector<platform::OwnedHandle> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(platform::StartThread([&] {
            // Written through, so that the compiler keeps the block (an unused one it drops).
            volatile char* mine = static_cast<volatile char*>(malloc(1000));
            if (mine) mine[0] = 1;
            ::InterlockedIncrement(&ready);
            ::WaitForSingleObject(go.Get(), 60000);
            free(const_cast<char*>(mine));
        }));
        REQUIRE(threads.back());
    }
    for (int waited = 0; ready < kThreads && waited < 60000; waited += 10)
        ::Sleep(10);
    REQUIRE(ready == kThreads);
    CHECK(HeapArenas() <= media::kMallocArenas);
    ::SetEvent(go.Get());
    for (platform::OwnedHandle& thread : threads)
        CHECK(platform::JoinThread(thread, 60000));
}

TEST_CASE("streams' heap settings: large blocks mapped alone, tops given back, arenas shared") {
    WCHAR program[MAX_PATH];
    REQUIRE(::GetModuleFileNameW(nullptr, program, MAX_PATH));
    std::u16string command = u"\"";
    command += reinterpret_cast<const char16_t*>(program);
    command += u"\" \"-tc=";
    for (const char* c = kProbeCase; *c; ++c)
        command += (char16_t)*c;
    command += u"\" --no-skip \"--out=";
    TempDir dir;
    const std::string report = dir.UnixPath() + "/report.txt";
    for (char c : report)
        command += (char16_t)(unsigned char)c;
    command += u"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    // Wine forks the child from this process: it takes the fixed layout with it.
    const int personalityBefore = personality(0xffffffff);
    REQUIRE(personalityBefore != -1);
    REQUIRE(personality(personalityBefore | ADDR_NO_RANDOMIZE) != -1);
    const BOOL started = ::CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(&command[0]), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &info);
    personality(personalityBefore);
    REQUIRE(started);
    platform::OwnedHandle child(info.hProcess);
    platform::OwnedHandle childThread(info.hThread);
    REQUIRE(::WaitForSingleObject(child.Get(), 120000) == WAIT_OBJECT_0);
    DWORD code = 1;
    REQUIRE(::GetExitCodeProcess(child.Get(), &code));
    std::string text;
    if (FILE* file = fopen(report.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        fclose(file);
    }
    CAPTURE(text);
    CHECK(code == 0);
    // It ran, and passed: a filter that matched nothing would pass too.
    int cases = 0, passed = 0;
    const size_t summary = text.find("test cases:");
    REQUIRE(summary != std::string::npos);
    CHECK(sscanf(text.c_str() + summary, "test cases: %d | %d passed", &cases, &passed) == 2);
    CHECK(cases == 1);
    CHECK(passed == 1);
}
