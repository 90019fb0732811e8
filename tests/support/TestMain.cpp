#define DOCTEST_CONFIG_IMPLEMENT
// doctest's signal handlers would replace Wine's for the whole run: a fault then never became
// the exception reported below.
#define DOCTEST_CONFIG_NO_POSIX_SIGNALS
#include "tests/support/Doctest.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <unistd.h>
#include <windows.h>

// Exported by Wine's kernel32 and ntdll, declared by neither's headers.
extern "C" USHORT WINAPI RtlCaptureStackBackTrace(ULONG skip, ULONG count, void** frames, ULONG* hash);

namespace {

// The case under way, named in a crash report.
const char* g_case = "(none)";
bool g_inCase = false;

struct CaseListener : doctest::IReporter {
    explicit CaseListener(const doctest::ContextOptions&) {}
    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    void test_run_end(const doctest::TestRunStats&) override {}
    void test_case_start(const doctest::TestCaseData& data) override {
        g_case = data.m_name;
        g_inCase = true;
        // For the runner's report when the program hangs.
        if (const char* path = getenv("LUMARIS_CASE_FILE"))
            if (FILE* file = fopen(path, "w")) {
                fputs(data.m_name, file);
                fclose(file);
            }
    }
    void test_case_reenter(const doctest::TestCaseData&) override { g_inCase = true; }
    void test_case_end(const doctest::CurrentTestCaseStats&) override { g_inCase = false; }
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature&) override {}
    void subcase_end() override {}
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}
};
DOCTEST_REGISTER_LISTENER("crash_case", 1, CaseListener);

void PrintPlace(const char* label, const void* address) {
    Dl_info where = {};
    if (dladdr(address, &where) && where.dli_fname) {
        const void* base = where.dli_sname ? where.dli_saddr : where.dli_fbase;
        fprintf(stderr, "  %s %p %s+%#lx (%s)\n", label, address, where.dli_sname ? where.dli_sname : "",
                static_cast<unsigned long>(static_cast<const char*>(address) - static_cast<const char*>(base)),
                where.dli_fname);
    } else {
        fprintf(stderr, "  %s %p\n", label, address);
    }
}

// What Wine makes of SIGABRT: abort(), a failed assertion, an exception nothing caught.
constexpr DWORD kWineAbort = 0x80000101;

bool Fatal(DWORD code) {
    switch (code) {
    case kWineAbort:
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
        return true;
    default:
        return false;
    }
}

// A fault in a case, on any Win32 thread, went to Wine's exception dispatch, which stumbled
// over our frames, and the program hung until ctest's limit, its main thread a zombie. It is
// taken here first: the program says what crashed where and ends at once, so a run reports it
// in seconds. Only faults in native code (ours, the libraries', glibc's): Wine's own DLLs
// fault on purpose and handle it (lstrlenW of a bad pointer), and dladdr knows none of them.
// (addr2line -e FILE OFFSET names the line of an offset in a program of ours.)
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    Dl_info where = {};
    if (!Fatal(record->ExceptionCode) || !dladdr(record->ExceptionAddress, &where))
        return EXCEPTION_CONTINUE_SEARCH;
    fprintf(stderr, "\nCRASH: exception %08lx on thread %04lx in test case \"%s\"\n",
            static_cast<unsigned long>(record->ExceptionCode), static_cast<unsigned long>(GetCurrentThreadId()),
            g_case);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
        fprintf(stderr, "  %s of %#lx\n", record->ExceptionInformation[0] ? "write" : "read",
                static_cast<unsigned long>(record->ExceptionInformation[1]));
    PrintPlace("at", record->ExceptionAddress);
    void* frames[32];
    const USHORT count = RtlCaptureStackBackTrace(0, 32, frames, nullptr);
    for (USHORT i = 0; i < count; ++i)
        PrintPlace("from", frames[i]);
    fflush(stdout);
    fflush(stderr);
    _exit(3);
}

// A library that gives up calls exit() in the middle of a case: Xlib's default handler of an X
// error Wine does not expect prints the error and exits 1. The case is named and the program
// ends here, before the static destructors run under threads that still play video.
void EndOnExitInCase() {
    if (!g_inCase)
        return;
    fprintf(stderr, "\nEXIT: the program was ended (exit) in test case \"%s\"\n", g_case);
    fflush(stdout);
    fflush(stderr);
    _exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    AddVectoredExceptionHandler(1, &EndOnCrash);
    atexit(&EndOnExitInCase);
    doctest::Context context;
    context.applyCommandLine(argc, argv);
    int result = context.run();
    std::fflush(stdout);
    std::fflush(stderr);
    // Wine: once a test has made and closed a top-level frame, a normal exit (return or
    // ExitProcess) ends the process with code 0, so ctest saw failed runs as passed; and
    // TerminateProcess on itself, on a loaded machine, once never returned. The plain system
    // exit keeps doctest's verdict and asks Wine for nothing.
    _exit(result);
}
