/* Preloaded (LD_PRELOAD) into the Wine processes of the test suite and of tools/run.sh: an X
 * protocol error that Wine does not expect must not end the program. Wine's X11 driver handles
 * the errors it provokes itself and hands any other to the handler it found installed when it
 * loaded; that was Xlib's own, which prints the error and calls exit() (a video pane's window
 * gone between two requests ended a test program so). Loaded before Wine starts, this installs
 * a handler that prints the error and goes on, and Wine's driver keeps it as the one it hands
 * on to. Any other program started with the variable is left alone. Native code, built with
 * the system's C compiler: it runs before Wine exists in the process. */
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int g_kept;

/* For tests: how many errors this handler kept from ending the process. */
int lumaris_x_errors_kept(void) { return __atomic_load_n(&g_kept, __ATOMIC_RELAXED); }

/* Runs inside Wine's X11 driver: prints and counts, nothing more. */
static int KeepGoing(Display* display, XErrorEvent* error) {
    (void)display;
    __atomic_add_fetch(&g_kept, 1, __ATOMIC_RELAXED);
    fprintf(stderr, "X error %u (request %u.%u, resource 0x%lx) ignored\n", (unsigned)error->error_code,
            (unsigned)error->request_code, (unsigned)error->minor_code, (unsigned long)error->resourceid);
    return 0;
}

__attribute__((constructor)) static void Install(void) {
    char exe[512];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return;
    exe[n] = 0;
    const char* name = strrchr(exe, '/');
    name = name ? name + 1 : exe;
    if (strncmp(name, "wine", 4) != 0)
        return;
    /* Kept loaded: Wine's driver links the same library and finds the handler in it. */
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!xlib)
        return;
    XErrorHandler (*set_handler)(XErrorHandler);
    void* found = dlsym(xlib, "XSetErrorHandler");
    memcpy(&set_handler, &found, sizeof set_handler);
    if (set_handler)
        set_handler(KeepGoing);
}
