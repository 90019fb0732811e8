#include "media/HeapSettings.h"

#include "tests/support/Doctest.h"

#include <malloc.h>
#include <cstring>
#include <vector>

namespace {

void* Touched(size_t bytes) {
    void* block = malloc(bytes);
    REQUIRE(block);
    memset(block, 1, bytes);
    return block;
}

}  // namespace

// A stream's 2 MiB ring, freed at its close, made glibc keep the next streams' large blocks in
// its arenas and up to twice their size free at each arena's top: closed streams left more
// resident memory after each play.
TEST_CASE("after a large block is freed, large blocks still go back to the system and heaps are cut back") {
    media::SetUpHeapForStreams();
    free(Touched(4 << 20));   // a closed stream's ring

    const size_t mappedBefore = mallinfo2().hblks;
    void* picture = Touched(1 << 20);
    CHECK(mallinfo2().hblks == mappedBefore + 1);   // mapped on its own...
    free(picture);
    CHECK(mallinfo2().hblks == mappedBefore);       // ...and unmapped when freed

    // Smaller blocks from the heap, freed together: the heap gives the space back.
    const size_t heapBefore = mallinfo2().arena;
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(Touched(64 * 1024));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        free(*it);
    const size_t heapAfter = mallinfo2().arena;
    CAPTURE(heapBefore);
    CAPTURE(heapAfter);
    CHECK(heapAfter < heapBefore + (1 << 20));
}
