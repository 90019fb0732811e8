#pragma once
// Reduces the colours of a picture to at most 256 with an octree: every colour is added down
// to depth 8 and, while more than 256 leaves exist, the deepest inner node whose children hold
// the fewest pixels is folded into one leaf. The same colours in the same order give the same
// palette. Nodes live in one pool reused from picture to picture. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace video {

struct GifColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const GifColour& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

class OctreeQuantizer {
public:
    static constexpr int kMaxColours = 256;

    OctreeQuantizer();
    void Reset();
    void Add(uint8_t red, uint8_t green, uint8_t blue);
    // Numbers the leaves depth-first (children in index order) and returns their mean colours.
    // Call after the last Add and before Index.
    std::vector<GifColour> BuildPalette();
    // The palette index of the leaf a colour reaches (a colour never added still reaches one).
    uint8_t Index(uint8_t red, uint8_t green, uint8_t blue) const;
    int LeafCount() const { return m_leafCount; }

private:
    static constexpr int kDepth = 8;
    static constexpr int32_t kNone = -1;
    struct Node {
        bool leaf = false;
        uint32_t pixelCount = 0;
        uint64_t redSum = 0, greenSum = 0, blueSum = 0;
        uint8_t paletteIndex = 0;
        int32_t children[8];
        int32_t next = kNone;     // next inner node of the same level
    };
    int32_t NewNode(int level);
    void ReduceOnce();
    void Number(int32_t node, std::vector<GifColour>* palette);

    std::vector<Node> m_nodes;
    std::vector<int32_t> m_free;
    int32_t m_root = kNone;
    int m_leafCount = 0;
    int32_t m_reducible[kDepth];
};

}  // namespace video
