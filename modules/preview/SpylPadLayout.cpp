/*
 * Describes the pad as one constant table that serves both drawing and hit testing, so a cell
 * looks and reacts in the same place. Nine direction cells sit above four rows of three boxes,
 * placed by a few spacing constants. The lookups read that table and keep no state.
 */
#include "modules/preview/SpylPadLayout.h"

#include <iterator>

#include "modules/preview/PtzSequencer.h"

namespace spyl {

namespace {

constexpr int kCell = 58;      // direction cells
constexpr int kLeft = 11;
constexpr int kTop = 8;
constexpr int kRowTop = kTop + 3 * kCell + 10;
constexpr int kRowH = 26;
constexpr int kRowGap = 6;
constexpr int kBoxW = 58;

constexpr RECT Cell(int col, int row) {
    return {kLeft + col * kCell, kTop + row * kCell, kLeft + (col + 1) * kCell, kTop + (row + 1) * kCell};
}
constexpr RECT Box(int col, int row) {
    return {kLeft + col * kCell, kRowTop + row * (kRowH + kRowGap), kLeft + col * kCell + kBoxW,
            kRowTop + row * (kRowH + kRowGap) + kRowH};
}

// Order matters: PadAreaAt indexes by area - 1, so area n must stay at position n - 1.
const PadArea kAreas[kPadAreaCount] = {
    {1, Cell(1, 0), 2, L"上"},
    {2, Cell(0, 0), 1, L"左上"},
    {3, Cell(0, 1), 4, L"左"},
    {4, Cell(1, 2), 8, L"下"},
    {5, Cell(0, 2), 7, L"左下"},
    {6, Cell(1, 1), 0, L"停"},
    {7, Cell(2, 1), 6, L"右"},
    {8, Cell(2, 0), 3, L"右上"},
    {9, Cell(2, 2), 9, L"右下"},
    {10, Box(0, 0), 10, L"放大"},
    {11, Box(1, 0), 11, L"变倍"},
    {12, Box(2, 0), 12, L"缩小"},
    {13, Box(0, 1), 13, L"近焦"},
    {14, Box(1, 1), 14, L"聚焦"},
    {15, Box(2, 1), 15, L"远焦"},
    {16, Box(0, 2), 16, L"开"},
    {17, Box(1, 2), 17, L"光圈"},
    {18, Box(2, 2), 18, L"关"},
    {19, Box(0, 3), 0, L"预置点"},
    {20, Box(1, 3), 0, L"巡航"},
    {21, Box(2, 3), 19, L"停巡航"},
};

}  // namespace

const PadArea& PadAreaAt(int area) {
    if (area < 1 || area > kPadAreaCount)
        area = 6;
    return kAreas[area - 1];
}

int PadHitTest(POINT pt) {
    // PtInRect leaves out right and bottom edges, so x = 69, shared by the first two columns,
    // belongs to the second; y = 220 falls in the gap between box rows and hits nothing.
    for (const PadArea& a : kAreas)
        if (PtInRect(&a.rect, pt))
            return a.area;
    return 0;
}

int PadReleaseCode(int area) {
    // Area 19 has no press code yet still gets the stop code on release.
    if (area < 1 || area > kPadAreaCount || area == kAreaCruisePath)
        return 0;
    return kPtzStopCode;
}

}  // namespace spyl
