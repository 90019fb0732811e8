// The grid's arithmetic: window numbers, pane survival, keys, geometry and dropped blocks.
#include "video/GridLayout.h"

#include "tests/support/Doctest.h"
#include "tests/video/StandinProcess.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace video;

namespace {

// The name is joined to the source folder, so the tables are found whatever directory the test
// runs from.
std::string DataPath(const char* name) {
    return videotest::SourceDir() + "/tests/data/video/" + name;
}

// layout -> rows of window numbers (-1 for ".")
std::map<int, std::vector<std::vector<int>>> ReadWindowTables() {
    std::map<int, std::vector<std::vector<int>>> tables;
    std::ifstream in(DataPath("window_numbers.txt"));
    std::string line;
    int layout = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A "layout N" line chooses the table that the rows below it go to, until the next such
        // line. Its seven characters are cut off before the number is parsed.
        if (line.compare(0, 7, "layout ") == 0) {
            layout = std::stoi(line.substr(7));
            continue;
        }
        std::istringstream words(line);
        std::vector<int> row;
        std::string w;
        while (words >> w)
            row.push_back(w == "." ? -1 : std::stoi(w));
        // Indexing the map creates the table at its first row, so a layout heading with no rows
        // under it would not be counted.
        tables[layout].push_back(row);
    }
    return tables;
}

}  // namespace

// The table file is the reference here. A "." stands for a cell that a larger block covers, and
// WindowAt must give -1 there.
TEST_CASE("every layout numbers its windows as the tables say") {
    auto tables = ReadWindowTables();
    REQUIRE(tables.size() == 9);
    for (const auto& [layout, rows] : tables) {
        CAPTURE(layout);
        GridCells cells(layout);
        // Both sizes are required, not just checked, because the loops below index the table by
        // the grid's own row and column counts.
        REQUIRE(cells.Rows() == int(rows.size()));
        REQUIRE(cells.Columns() == int(rows[0].size()));
        int count = 0;
        for (int r = 0; r < cells.Rows(); ++r)
            for (int c = 0; c < cells.Columns(); ++c) {
                CAPTURE(r);
                CAPTURE(c);
                CHECK(cells.WindowAt(r, c) == rows[size_t(r)][size_t(c)]);
                // The comparison adds 1 for a numbered cell and 0 for a covered one, so a block of
                // several cells counts as one window.
                count += rows[size_t(r)][size_t(c)] >= 0;
            }
        CHECK(cells.Windows() == count);
    }
    CHECK(GridCells(7).At(2, 2).originRow == 1);   // covered by the 2 x 2 block at (1,1)
    CHECK(GridCells(7).At(2, 2).originColumn == 1);
}

// Being known and being a grid are separate questions: code 9 passes IsKnownLayout but is not a
// grid layout.
TEST_CASE("layout codes outside the table are not layouts") {
    for (int code : {-1, 11, 15, 16, 100}) {
        CAPTURE(code);
        CHECK_FALSE(IsKnownLayout(code));
    }
    for (int code = 0; code <= 10; ++code)
        CHECK(IsKnownLayout(code));
    CHECK_FALSE(IsGridLayout(9));
}

// Kept plus destroyed is the old layout's window count, and kept plus created is the new one's.
// Going from 5 to 2 keeps 6 and destroys 3, so 9 windows become 6.
TEST_CASE("a layout change keeps the panes of the windows both layouts have") {
    struct Row {
        int from, to;
        size_t kept, created, destroyed;
    } rows[] = {
        {8, 1, 4, 0, 12}, {1, 8, 4, 12, 0}, {0, 7, 1, 12, 0}, {5, 2, 6, 0, 3}, {3, 3, 7, 0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.from);
        CAPTURE(row.to);
        GridViewPlan plan = PlanLayoutChange(row.from, row.to);
        CHECK(plan.kept.size() == row.kept);
        CHECK(plan.created.size() == row.created);
        CHECK(plan.destroyed.size() == row.destroyed);
        // Survivors are the lowest window numbers in order, with no gaps, so a pane that stays
        // also keeps its number.
        for (size_t i = 0; i < plan.kept.size(); ++i)
            CHECK(plan.kept[i] == int(i));
    }
    GridViewPlan down = PlanLayoutChange(8, 1);
    // Layout 8 has 16 windows and layout 1 has 4, so exactly the numbers 4 to 15 go.
    CHECK(down.destroyed.front() == 4);
    CHECK(down.destroyed.back() == 15);
}

// A move starts from the edge of the whole block, not from its first cell. In layout 7 the 2 x 2
// block at (1,1) goes right to column 1 + 2 = 3. Landing on a covered cell gives the block's
// origin: left from (2,3) reaches (2,2), which answers (1,1). At the outer edge there is no
// wrapping, and the call returns false.
TEST_CASE("arrow keys move the focus to the neighbouring window") {
    struct Row {
        int layout, row, column;
        UINT key;
        bool moves;
        // These two mean something only where moves is true; the zeros in the other rows are
        // filler and are not compared.
        int toRow, toColumn;
    } rows[] = {
        {0, 0, 0, VK_RIGHT, false, 0, 0}, {0, 0, 0, VK_DOWN, false, 0, 0},
        {7, 1, 1, VK_UP, true, 0, 1},     {7, 1, 1, VK_LEFT, true, 1, 0},
        {7, 1, 1, VK_RIGHT, true, 1, 3},  {7, 1, 1, VK_DOWN, true, 3, 1},
        {7, 0, 0, VK_UP, false, 0, 0},    {7, 0, 0, VK_LEFT, false, 0, 0},
        {7, 3, 3, VK_DOWN, false, 0, 0},  {7, 3, 3, VK_RIGHT, false, 0, 0},
        {7, 1, 0, VK_RIGHT, true, 1, 1},  {7, 2, 3, VK_LEFT, true, 1, 1},
        {2, 2, 1, VK_UP, true, 0, 0},     {1, 0, 0, VK_SPACE, false, 0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.layout);
        CAPTURE(row.row);
        CAPTURE(row.column);
        CAPTURE(row.key);
        int r = -1, c = -1;
        REQUIRE(ArrowMove(GridCells(row.layout), row.row, row.column, row.key, &r, &c) == row.moves);
        if (row.moves) {
            CHECK(r == row.toRow);
            CHECK(c == row.toColumn);
        }
    }
}

TEST_CASE("the next cell walks right, then down, wrapping, over block origins only") {
    GridCells cells(2);   // (0,0) is a 2 x 2 block
    int r, c;
    REQUIRE(NextOriginCell(cells, 0, 0, &r, &c));
    CHECK((r == 0 && c == 2));
    // After (0,2) the walk enters row 1, where (1,0) and (1,1) belong to the block and are passed
    // over, leaving (1,2).
    REQUIRE(NextOriginCell(cells, 0, 2, &r, &c));
    CHECK((r == 1 && c == 2));
    REQUIRE(NextOriginCell(cells, 1, 2, &r, &c));
    CHECK((r == 2 && c == 0));
    REQUIRE(NextOriginCell(cells, 2, 2, &r, &c));
    CHECK((r == 0 && c == 0));
    // With a single window the walk wraps onto the cell it started from and still reports success.
    REQUIRE(NextOriginCell(GridCells(0), 0, 0, &r, &c));
    CHECK((r == 0 && c == 0));
}

// The rows include an empty client, a negative one and a header of 40 pixels over a client 5 high.
// Even then each rectangle must stay at least one pixel wide and high.
TEST_CASE("cells and panes have a size at every window size, tiny ones included") {
    struct Row {
        int width, height, header, layout;
    } rows[] = {{800, 600, 0, 8}, {800, 600, 30, 3}, {641, 481, 0, 5}, {20, 20, 0, 8},
                {0, 0, 0, 8},     {5, 5, 40, 1},     {-10, -10, 0, 8}, {13, 13, 0, 7}};
    for (const Row& row : rows) {
        CAPTURE(row.width);
        CAPTURE(row.height);
        CAPTURE(row.layout);
        GridCells cells(row.layout);
        GridGeometry g = LayoutGeometry(CRect(0, 0, row.width, row.height), row.header, cells.Rows(),
                                        cells.Columns(), {}, {});
        CHECK(g.area.Width() >= 1);
        CHECK(g.area.Height() >= 1);
        for (int r = 0; r < cells.Rows(); ++r)
            for (int c = 0; c < cells.Columns(); ++c) {
                // Only an origin cell has a rectangle of its own; covered cells are part of their
                // block's.
                if (!cells.IsOrigin(r, c))
                    continue;
                GridCellPlace p = cells.At(r, c);
                CRect cell = BlockRect(g, r, c, p.rowSpan, p.columnSpan);
                // Passing true takes 24 more pixels from the top of the pane, which makes it the
                // harder case for keeping a height.
                CRect pane = PaneRectInCell(cell, true);
                CHECK(cell.Width() >= 1);
                CHECK(cell.Height() >= 1);
                CHECK(pane.Width() >= 1);
                CHECK(pane.Height() >= 1);
            }
    }
}

TEST_CASE("cell rectangles follow the margins, the header and the splitters") {
    // 400 x 300 client, 20-pixel header: area (3, 23)-(397, 297), 394 x 274.
    GridGeometry g = LayoutGeometry(CRect(0, 0, 400, 300), 20, 2, 2, {}, {});
    CHECK(g.area == CRect(3, 23, 397, 297));
    // One 4-pixel splitter lies between two tracks: 394 - 4 = 390 gives 195 a column, and 274 - 4
    // = 270 gives 135 a row.
    CHECK(g.columnWidths == std::vector<int>{195, 195});
    CHECK(g.rowHeights == std::vector<int>{135, 135});
    CHECK(BlockRect(g, 0, 0, 1, 1) == CRect(3, 23, 198, 158));
    // The second column starts after the first and the splitter, 3 + 195 + 4 = 202, and the second
    // row at 23 + 135 + 4 = 162. A block spanning both tracks also takes in the splitter between
    // them.
    CHECK(BlockRect(g, 1, 1, 1, 1) == CRect(202, 162, 397, 297));
    CHECK(BlockRect(g, 0, 0, 2, 2) == CRect(3, 23, 397, 297));
    // Three columns of 401 - 8 = 393: 131 each, the last takes the rest.
    CHECK(TrackSizes(401, 3, {}) == std::vector<int>{131, 131, 131});
    // 402 - 8 = 394 does not divide by three, so the spare pixel goes to the last column.
    CHECK(TrackSizes(402, 3, {}) == std::vector<int>{131, 131, 132});
    // A splitter-set width is kept while the others keep a pixel; else sizes fall back.
    CHECK(TrackSizes(400, 2, {300, 0}) == std::vector<int>{300, 96});
    // Of 400 - 4 = 396 usable pixels, a set width of 300 leaves 96 for the other column. A set
    // width of 396 leaves nothing, so both return to equal halves.
    CHECK(TrackSizes(400, 2, {396, 0}) == std::vector<int>{198, 198});
    CHECK(PaneRectInCell(CRect(0, 0, 200, 150), false) == CRect(1, 1, 198, 124));
    CHECK(PaneRectInCell(CRect(0, 0, 200, 150), true) == CRect(1, 25, 198, 124));
    // The gap between the columns runs from x = 198 to 202 and the one between the rows from y =
    // 158 to 162. A point inside a cell gives -1.
    CHECK(ColumnSplitterAt(g, 199) == 0);
    CHECK(ColumnSplitterAt(g, 150) == -1);
    CHECK(RowSplitterAt(g, 160) == 0);
    int r, c;
    REQUIRE(CellAt(g, GridCells(1), CPoint(300, 200), &r, &c));
    CHECK((r == 1 && c == 1));
    CHECK_FALSE(CellAt(g, GridCells(1), CPoint(200, 100), &r, &c));   // on the splitter
}

namespace {
// Lays out a block as the parser reads it: a 4-byte kind, then the text. The zero fill supplies
// the closing NUL, so a text may have at most kGridDropBlockBytes - 5 bytes.
std::vector<unsigned char> Block(int32_t kind, const std::string& text) {
    std::vector<unsigned char> block(kGridDropBlockBytes, 0);
    memcpy(block.data(), &kind, sizeof(kind));
    memcpy(block.data() + 4, text.data(), text.size());
    return block;
}
}  // namespace

TEST_CASE("dropped blocks: grid cells in range swap, tree and list texts pass, the rest is refused") {
    std::ifstream in(DataPath("drop_blocks.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        CAPTURE(line);
        std::istringstream fields(line);
        std::string kind, text, layout, outcome;
        // Each row reads kind|text|layout|outcome, so a text in the file cannot itself contain a
        // bar.
        std::getline(fields, kind, '|');
        std::getline(fields, text, '|');
        std::getline(fields, layout, '|');
        std::getline(fields, outcome, '|');
        std::vector<unsigned char> block = Block(std::stoi(kind), text);
        GridDrop drop = ParseGridDrop(block.data(), block.size(), GridCells(std::stoi(layout)));
        if (outcome == "refused") {
            CHECK(drop.kind == GridDropKind::Refused);
        } else if (outcome == "text") {
            CHECK(drop.kind == GridDropKind::Text);
            CHECK(drop.text == text);
        } else {
            int r, c;
            // A swap outcome also names the target cell, for example "swap 1 0" for row 1, column
            // 0.
            REQUIRE(sscanf(outcome.c_str(), "swap %d %d", &r, &c) == 2);
            CHECK(drop.kind == GridDropKind::Swap);
            CHECK(drop.row == r);
            CHECK(drop.column == c);
        }
        ++rows;
    }
    // A data file that cannot be opened gives no lines and no failed checks, so the row count is
    // what makes the test fail then.
    CHECK(rows > 20);
}

TEST_CASE("a dropped block is read only up to its largest size and needs its NUL there") {
    GridCells cells(1);
    // A text from another program: no kind, just characters.
    const char plain[] = "hello from an editor";
    // The first four characters, "hell", fall where the kind is read and form a number that is no
    // known kind.
    CHECK(ParseGridDrop(reinterpret_cast<const unsigned char*>(plain), sizeof(plain), cells).kind ==
          GridDropKind::Refused);
    // A block whose text runs past what we read.
    std::vector<unsigned char> longBlock(4000, 'A');
    // The kind and the "TREE:" prefix are filled in so that the text's end is what is tested: its
    // only NUL is byte 3999, beyond the part that is read.
    int32_t tree = 1;
    memcpy(longBlock.data(), &tree, 4);
    memcpy(longBlock.data() + 4, "TREE:", 5);
    longBlock.back() = 0;
    CHECK(ParseGridDrop(longBlock.data(), longBlock.size(), cells).kind == GridDropKind::Refused);
    // Too short to hold a kind and a NUL, or nothing at all.
    CHECK(ParseGridDrop(longBlock.data(), 4, cells).kind == GridDropKind::Refused);
    // The stated length is 100 here, so the null pointer has to be caught by itself and not
    // through the size.
    CHECK(ParseGridDrop(nullptr, 100, cells).kind == GridDropKind::Refused);
    // The block a dragged cell offers reads back as that cell.
    std::vector<unsigned char> own = MakeGridDragBlock(1, 0);
    // Layout 1 is 2 x 2, so cell (1,0) is in range and the block made for it must parse as a swap.
    CHECK(own.size() == kGridDragBlockBytes);
    GridDrop drop = ParseGridDrop(own.data(), own.size(), cells);
    CHECK(drop.kind == GridDropKind::Swap);
    CHECK((drop.row == 1 && drop.column == 0));
}
