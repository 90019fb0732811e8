/*
 * Add walks from the root by one bit of each channel per level, creating missing nodes, and keeps
 * pixel and colour sums at the leaf where it ends. When the leaf count passes the limit,
 * ReduceOnce folds inner nodes, which it finds through one linked list per level. BuildPalette
 * then numbers the leaves, and Index follows the same path as Add to read that number. Links
 * between nodes are positions in the pool, not pointers, because the pool may move when it grows.
 */
#include "video/OctreeQuantizer.h"

namespace video {

namespace {

// Level 0 takes the top bit of each channel, level 7 the lowest. For the colour 200, 100, 50 level
// 0 gives child 4 (bits 1, 0, 0) and level 1 gives child 6 (bits 1, 1, 0).
inline int ChildIndex(uint8_t red, uint8_t green, uint8_t blue, int level) {
    int shift = 7 - level;
    return (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
}

}  // namespace

OctreeQuantizer::OctreeQuantizer() {
    Reset();
}

void OctreeQuantizer::Reset() {
    m_nodes.clear();
    m_free.clear();
    m_leafCount = 0;
    // The heads must be empty before NewNode(0), which links the new root into the list of level
    // 0.
    for (int32_t& head : m_reducible) head = kNone;
    m_root = NewNode(0);
}

int32_t OctreeQuantizer::NewNode(int level) {
    int32_t id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
        m_nodes[size_t(id)] = Node();
    } else {
        id = int32_t(m_nodes.size());
        m_nodes.emplace_back();
    }
    Node& node = m_nodes[size_t(id)];
    for (int32_t& child : node.children) child = kNone;
    if (level == kDepth) {
        node.leaf = true;
        ++m_leafCount;
    } else {
        node.next = m_reducible[level];
        m_reducible[level] = id;
    }
    return id;
}

void OctreeQuantizer::Add(uint8_t red, uint8_t green, uint8_t blue) {
    int32_t id = m_root;
    for (int level = 0; !m_nodes[size_t(id)].leaf; ++level) {
        int c = ChildIndex(red, green, blue, level);
        int32_t child = m_nodes[size_t(id)].children[c];
        if (child == kNone) {
            child = NewNode(level + 1);          // may move m_nodes: index again below
            m_nodes[size_t(id)].children[c] = child;
        }
        id = child;
    }
    Node& leaf = m_nodes[size_t(id)];
    ++leaf.pixelCount;
    leaf.redSum += red;
    leaf.greenSum += green;
    leaf.blueSum += blue;
    while (m_leafCount > kMaxColours) ReduceOnce();
}

// Works on the deepest level that still has inner nodes: none lies below it, so the children of
// its nodes are all leaves and their sums are complete.
void OctreeQuantizer::ReduceOnce() {
    int level = kDepth - 1;
    while (level > 0 && m_reducible[level] == kNone) --level;
    int32_t best = kNone, bestPrev = kNone, prev = kNone;
    uint64_t bestCount = 0;
    for (int32_t id = m_reducible[level]; id != kNone; prev = id, id = m_nodes[size_t(id)].next) {
        uint64_t count = 0;
        for (int32_t child : m_nodes[size_t(id)].children)
            if (child != kNone) count += m_nodes[size_t(child)].pixelCount;
        if (best == kNone || count < bestCount) {     // the first one wins a tie
            best = id;
            bestPrev = prev;
            bestCount = count;
        }
    }
    if (best == kNone) return;                       // only the root is left: nothing to fold
    Node& node = m_nodes[size_t(best)];
    // A folded node must leave its level's list, or a later pass would fold it again as an inner
    // node.
    if (bestPrev == kNone) m_reducible[level] = node.next;
    else m_nodes[size_t(bestPrev)].next = node.next;
    int folded = 0;
    for (int32_t& child : node.children) {
        if (child == kNone) continue;
        const Node& c = m_nodes[size_t(child)];
        node.pixelCount += c.pixelCount;
        node.redSum += c.redSum;
        node.greenSum += c.greenSum;
        node.blueSum += c.blueSum;
        m_free.push_back(child);
        child = kNone;
        ++folded;
    }
    node.leaf = true;
    node.next = kNone;
    // The children go and their parent becomes a leaf: three children lower the count by 2, a
    // single child leaves it unchanged, which is why Add calls this in a loop.
    m_leafCount += 1 - folded;
}

void OctreeQuantizer::Number(int32_t id, std::vector<GifColour>* palette) {
    Node& node = m_nodes[size_t(id)];
    if (node.leaf) {
        // Add leaves at most 256 leaves behind, so the highest number is 255 and fits the byte.
        node.paletteIndex = uint8_t(palette->size());
        uint32_t n = node.pixelCount ? node.pixelCount : 1;
        palette->push_back({uint8_t(node.redSum / n), uint8_t(node.greenSum / n), uint8_t(node.blueSum / n)});
        return;
    }
    for (int32_t child : node.children)
        if (child != kNone) Number(child, palette);
}

std::vector<GifColour> OctreeQuantizer::BuildPalette() {
    std::vector<GifColour> palette;
    palette.reserve(kMaxColours);
    Number(m_root, &palette);
    return palette;
}

uint8_t OctreeQuantizer::Index(uint8_t red, uint8_t green, uint8_t blue) const {
    int32_t id = m_root;
    for (int level = 0; !m_nodes[size_t(id)].leaf; ++level) {
        const Node& node = m_nodes[size_t(id)];
        int32_t child = node.children[ChildIndex(red, green, blue, level)];
        if (child == kNone) {
            // A colour that was never added: take the first existing child so every colour
            // still lands on a leaf.
            for (int32_t other : node.children)
                if (other != kNone) { child = other; break; }
            // Only the root of an empty tree has no children at all; the palette is empty then
            // too.
            if (child == kNone) return 0;
        }
        id = child;
    }
    return m_nodes[size_t(id)].paletteIndex;
}

}  // namespace video
