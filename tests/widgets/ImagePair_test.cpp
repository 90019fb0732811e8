// The one rule for a widget's two images: the second may be the first, and each distinct image
// is deleted exactly once. The camera pad deleted both of (a, a); plixButton deleted the images
// it was handed again and kept them dangling.
#include "widgets/ImagePair.h"

#include "tests/support/Doctest.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<const char*, int> g_deleted;

struct CountDelete {
    void operator()(const char* image) const { ++g_deleted[image]; }
};
using CountedPair = ImagePairOf<const char, CountDelete>;

const char kA[] = "a", kB[] = "b", kC[] = "c";

const char* Image(char name) {
    switch (name) {
    case 'a': return kA;
    case 'b': return kB;
    case 'c': return kC;
    default: return nullptr;   // '-': no image
    }
}

}  // namespace

TEST_CASE("a pair deletes each distinct image once, never one it still holds") {
    struct Row {
        const char* name;
        std::vector<std::string> sets;   // each "fs": first and second image, '-' for none
    };
    const Row rows[] = {
        {"(a, a)", {"aa"}},
        {"(a, b)", {"ab"}},
        {"(a, none)", {"a-"}},
        {"(none, a)", {"-a"}},
        {"re-setting the held (a, b)", {"ab", "ab"}},
        {"re-setting the held (a, a)", {"aa", "aa"}},
        {"swapping (a, b) to (b, a)", {"ab", "ba"}},
        {"(a, b) then (a, a)", {"ab", "aa"}},
        {"(a, a) then (a, b)", {"aa", "ab"}},
        {"(a, b) then (c, c)", {"ab", "cc"}},
        {"(a, b) then (b, c)", {"ab", "bc"}},
        {"(a, b) then nothing", {"ab", "--"}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        g_deleted.clear();
        std::vector<const char*> used;
        {
            CountedPair pair;
            for (const std::string& set : row.sets) {
                const char* first = Image(set[0]);
                const char* second = Image(set[1]);
                pair.Set(first, second);
                for (const char* image : {first, second})
                    if (image) used.push_back(image);
                CAPTURE(set);
                CHECK(pair.First() == first);
                CHECK(pair.Second() == second);
                for (const char* image : used) {
                    CAPTURE(image);
                    bool held = image == first || image == second;
                    CHECK(g_deleted[image] == (held ? 0 : 1));   // kept while held, gone once after
                }
            }
        }
        for (const char* image : used) {
            CAPTURE(image);
            CHECK(g_deleted[image] == 1);                         // the pair's end frees what it held
        }
    }
}

TEST_CASE("a moved pair hands its images over and deletes nothing itself") {
    g_deleted.clear();
    {
        CountedPair from;
        from.Set(kA, kB);
        CountedPair to(std::move(from));
        CHECK(from.First() == nullptr);
        CHECK(to.First() == kA);
        CountedPair later;
        later.Set(kC, kC);
        later = std::move(to);                                    // c goes, a and b move on
        CHECK(g_deleted[kC] == 1);
        CHECK(g_deleted[kA] == 0);
        CHECK(g_deleted[kB] == 0);
    }
    CHECK(g_deleted[kA] == 1);
    CHECK(g_deleted[kB] == 1);
    CHECK(g_deleted[kC] == 1);
}

TEST_CASE("the pair picks the second image for its state only when there is one") {
    CountedPair pair;
    pair.Set(kA, nullptr);
    CHECK(pair.Pick(true) == kA);
    CHECK(pair.Pick(false) == kA);
    pair.Set(kA, kB);
    CHECK(pair.Pick(true) == kB);
    CHECK(pair.Pick(false) == kA);
    g_deleted.clear();
}
