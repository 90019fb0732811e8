/*
 * Checks the scope owners: a generic owner over a counting handle, the kernel handle owner, and
 * the guard that restores a GDI selection. The generic cases use plain ints as resources, so a
 * double free shows as a count of 2 and a leak as 0. The other cases ask Windows itself whether
 * the handle was closed or the old object came back.
 */
#include "platform/Handles.h"
#include "tests/support/Doctest.h"

#include <utility>

namespace {

// A "handle" is the address of its own free counter.
struct CountTraits : platform::NullIsNone<int*> {
    static void Free(int* freed) { ++*freed; }
};
using Counted = platform::Owned<CountTraits>;

}  // namespace

TEST_CASE("an owner frees its handle exactly once, wherever it moves") {
    int a = 0, b = 0;
    SUBCASE("reset to the same handle keeps it") {
        {
            // The inner scope ends the owner's life before the last check, so the count read there
            // includes the destructor's free.
            Counted h(&a);
            h.Reset(&a);
            CHECK(a == 0);
        }
        CHECK(a == 1);
    }
    SUBCASE("moving hands the handle over") {
        {
            Counted from(&a);
            Counted to(std::move(from));
            CHECK_FALSE(from);
            CHECK(to.Get() == &a);
        }
        CHECK(a == 1);
    }
    SUBCASE("move-assigning frees what the target held") {
        {
            Counted target(&b);
            Counted source(&a);
            // The assignment frees b at once, while a only changes owner: its count stays 0 until
            // the scope ends.
            target = std::move(source);
            CHECK(b == 1);
            CHECK(a == 0);
        }
        CHECK(a == 1);
        CHECK(b == 1);
    }
    SUBCASE("a released handle is the caller's") {
        {
            Counted h(&a);
            CHECK(h.Release() == &a);
        }
        CHECK(a == 0);
    }
}

TEST_CASE("kernel handle owners take INVALID_HANDLE_VALUE for none and close what they hold") {
    platform::OwnedHandle none(INVALID_HANDLE_VALUE);
    CHECK_FALSE(none);
    platform::OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(event);
    HANDLE raw = event.Get();
    DWORD flags = 0;
    CHECK(::GetHandleInformation(raw, &flags));
    event.Reset();
    // Windows reuses handle values, so this check must follow Reset directly, with no handle
    // created in between.
    CHECK_FALSE(::GetHandleInformation(raw, &flags));   // closed
}

TEST_CASE("a selection guard selects the old object back on leaving its scope") {
    platform::WindowDC screen(nullptr);
    platform::OwnedMemoryDC mem(::CreateCompatibleDC(screen.Get()));
    REQUIRE(mem);
    HGDIOBJ before = ::GetCurrentObject(mem.Get(), OBJ_BITMAP);
    // The bitmap outlives both guards, because GDI does not delete a bitmap that is still selected
    // into a DC.
    platform::OwnedGdi<HBITMAP> bitmap(::CreateCompatibleBitmap(screen.Get(), 4, 4));
    {
        platform::SelectGuard select(mem.Get(), bitmap.Get());
        CHECK(::GetCurrentObject(mem.Get(), OBJ_BITMAP) == bitmap.Get());
        platform::SelectGuard moved(std::move(select));   // only the last owner selects back
    }
    CHECK(::GetCurrentObject(mem.Get(), OBJ_BITMAP) == before);
}
