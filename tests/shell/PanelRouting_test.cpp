/*
 * Checks how panel views turn command codes into window messages. A view adds its message base to
 * the code and sends it through the dispatcher to a PanelTestWindow; views with a grid take the
 * layout codes themselves and pass them to a RecordingGrid, which stores what it was told. The
 * dispatcher is given a window but not started, since the sends here are answered at once. Views
 * get their dispatcher through SetDispatcher first; until then a send answers -1.
 */
#include "tests/support/Doctest.h"

#include <memory>

#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelIds.h"
#include "shell/PanelRouting.h"
#include "tests/shell/PanelTestWindow.h"

namespace {

// Stands in for a family grid: keeps the layout it was given.
class RecordingGrid : public PanelGrid {
public:
    CWnd* GridWindow() override { return nullptr; }
    int SetLayout(int layout) override {
        m_layout = layout;
        ++m_calls;
        return 1;
    }
    int GetLayout() const override { return m_layout; }
    void* GetSelectedItem() override { return nullptr; }
    CWnd* GetVideoView(int) override { return nullptr; }
    void SelectNextCell() override { ++m_nextCalls; }

    int m_layout = 0;
    int m_calls = 0;
    int m_nextCalls = 0;
};

struct ViewRow {
    const char* name;
    std::unique_ptr<CPanelView> (*make)();
    UINT sendBase;     // 0: the bare code
    // True for views that derive from CPanelViewGrid; the cast to that type in the test relies on
    // it.
    bool grid;
    // Base for SendPlainCommand, where 0 again means the bare code. It can differ from sendBase:
    // TVWall_MAIN has a base for SendCommand but none here.
    UINT plainBase;
    int position;
};

template <typename V>
std::unique_ptr<CPanelView> Make() { return std::make_unique<V>(); }

// Bases and positions are not always what the names suggest: YWGL_LEFT and YWGL_MAIN send with the
// LXHF base while YWGL_RIGHT has its own, and LXHF_BOTTOM sits at position 3 where SPYL_BOTTOM has
// 4. Adding a row by pattern could get these wrong.
const ViewRow kViews[] = {
    {"SPYL_LEFT", Make<CPanelView_SPYL_LEFT>, MSG_SPYL_BASE, false, 0, 1},
    {"LXHF_LEFT", Make<CPanelView_LXHF_LEFT>, MSG_LXHF_BASE, false, 0, 1},
    {"MTGL_LEFT", Make<CPanelView_MTGL_LEFT>, MSG_MTGL_BASE, false, 0, 1},
    {"TVWall_LEFT", Make<CPanelView_TVWall_LEFT>, MSG_TVWALL_BASE, false, 0, 1},
    {"MAP_LEFT", Make<CPanelView_MAP_LEFT>, MSG_MAP_BASE, false, 0, 1},
    {"JBGL_LEFT", Make<CPanelView_JBGL_LEFT>, MSG_JBGL_BASE, false, 0, 1},
    {"YWGL_LEFT", Make<CPanelView_YWGL_LEFT>, MSG_LXHF_BASE, false, 0, 1},
    {"SPYL_TOP", Make<CPanelView_SPYL_TOP>, MSG_SPYL_BASE, false, 0, 2},
    {"SPYL_MAIN", Make<CPanelView_SPYL_MAIN>, MSG_SPYL_BASE, true, MSG_SPYL_BASE, 0},
    {"SPYL_RIGHT", Make<CPanelView_SPYL_RIGHT>, MSG_SPYL_BASE, false, 0, 3},
    {"SPYL_BOTTOM", Make<CPanelView_SPYL_BOTTOM>, MSG_SPYL_BASE, false, 0, 4},
    {"LXHF_TOP", Make<CPanelView_LXHF_TOP>, MSG_LXHF_BASE, false, 0, 2},
    {"LXHF_MAIN", Make<CPanelView_LXHF_MAIN>, MSG_LXHF_BASE, true, MSG_LXHF_BASE, 0},
    {"LXHF_RIGHT", Make<CPanelView_LXHF_RIGHT>, MSG_LXHF_BASE, false, 0, 3},
    {"LXHF_BOTTOM", Make<CPanelView_LXHF_BOTTOM>, MSG_LXHF_BASE, false, 0, 3},
    {"MTGL_TOP", Make<CPanelView_MTGL_TOP>, MSG_MTGL_BASE, false, 0, 2},
    {"MTGL_MAIN", Make<CPanelView_MTGL_MAIN>, MSG_MTGL_BASE, true, MSG_MTGL_BASE, 0},
    {"MTGL_RIGHT", Make<CPanelView_MTGL_RIGHT>, MSG_MTGL_BASE, false, 0, 3},
    {"MTGL_BOTTOM", Make<CPanelView_MTGL_BOTTOM>, MSG_MTGL_BASE, false, 0, 3},
    {"TVWall_TOP", Make<CPanelView_TVWall_TOP>, MSG_TVWALL_BASE, false, 0, 2},
    {"TVWall_MAIN", Make<CPanelView_TVWall_MAIN>, MSG_TVWALL_BASE, true, 0, 0},
    {"TVWall_RIGHT", Make<CPanelView_TVWall_RIGHT>, MSG_TVWALL_BASE, false, 0, 3},
    {"MAP_MAIN", Make<CPanelView_MAP_MAIN>, MSG_MAP_BASE, false, 0, 0},
    {"JBGL_TOP", Make<CPanelView_JBGL_TOP>, MSG_JBGL_BASE, false, 0, 2},
    {"JBGL_MAIN", Make<CPanelView_JBGL_MAIN>, 0, false, 0, 0},
    {"JBGL_Right", Make<CPanelView_JBGL_Right>, MSG_JBGL_BASE, false, 0, 2},
    {"YWGL_MAIN", Make<CPanelView_YWGL_MAIN>, MSG_LXHF_BASE, true, MSG_LXHF_BASE, 0},
    {"YWGL_RIGHT", Make<CPanelView_YWGL_RIGHT>, MSG_YWGL_BASE, false, 0, 3},
    {"DDBG_TOP", Make<CPanelView_DDBG_TOP>, MSG_DDBG_BASE, false, 0, 2},
    {"DDBG_MAIN", Make<CPanelView_DDBG_MAIN>, 0, false, 0, 0},
};

}  // namespace

TEST_CASE("panel views: each view's commands reach its family panel with the family base") {
    // SPYL left SendCommand(20) arrives as 1244; MAIN code 5 switches the grid to 7 windows and
    // sends nothing; JBGL and DDBG MAIN send bare codes.
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    dispatcher.SetPanelWindow(panel.Hwnd());
    for (const ViewRow& row : kViews) {
        std::string name = row.name;
        CAPTURE(name);
        std::unique_ptr<CPanelView> view = row.make();
        CHECK(view->GetPosition() == row.position);
        CHECK(view->SendCommand(CMD_WATCH_PLAY, 1, 2, nullptr) == -1);   // no dispatcher yet
        view->SetDispatcher(&dispatcher);
        // Owned by the view once adopted; for a view without a grid it stays with the test and is
        // deleted at the end of the loop.
        auto* grid = new RecordingGrid;
        if (row.grid)
            static_cast<CPanelViewGrid*>(view.get())->AdoptGrid(std::unique_ptr<PanelGrid>(grid));

        panel.Clear();
        CHECK(view->SendCommand(CMD_WATCH_PLAY, 1, 2, nullptr) == PanelTestWindow::kAnswer);
        REQUIRE(panel.Received().size() == 1);
        CHECK(panel.Received()[0].message == row.sendBase + CMD_WATCH_PLAY);

        // Layout code 5: a grid view switches its grid to 7 windows and sends nothing.
        panel.Clear();
        // Code 5 becomes layout 3 (5 - 2), and layout 3 has 7 windows. The grid view handles it
        // locally and still answers -1, so -1 here does not mean a failed send.
        int answer = view->SendCommand(5, 0, 0, nullptr);
        if (row.grid) {
            CHECK(answer == -1);
            CHECK(panel.Received().empty());
            int layout = -1;
            CHECK(view->GetWindowCount(&layout) == 7);
            CHECK(layout == 3);
        } else {
            REQUIRE(panel.Received().size() == 1);
            CHECK(panel.Received()[0].message == row.sendBase + 5);
            // A view without a grid counts as one window, and the layout pointer may be null.
            CHECK(view->GetWindowCount(nullptr) == 1);
        }

        panel.Clear();
        view->SendPlainCommand(CMD_WATCH_STOP, 9, 0);
        REQUIRE(panel.Received().size() == 1);
        CHECK(panel.Received()[0].message == row.plainBase + CMD_WATCH_STOP);
        CHECK(panel.Received()[0].payload == 9);
        if (!row.grid)
            delete grid;
    }
    CHECK(PanelMessagePool::InUse() == 0);
}

TEST_CASE("panel views: the window count follows the grid's layout, and is safe out of range") {
    struct Row { int layout; int windows; };
    // Layouts 0 to 8 have their own window counts; for the larger and negative values tried here
    // the count falls back to 1.
    const Row rows[] = {{0, 1}, {1, 4}, {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}, {7, 13}, {8, 16},
                        {9, 1}, {10, 1}, {11, 1}, {-1, 1}, {1000, 1}};
    CPanelView_LXHF_MAIN view;
    auto grid = std::make_unique<RecordingGrid>();
    RecordingGrid* g = grid.get();
    view.AdoptGrid(std::move(grid));
    for (const Row& row : rows) {
        CAPTURE(row.layout);
        g->m_layout = row.layout;
        // No row uses -5, so finding the row's layout afterwards proves GetWindowCount wrote it,
        // even for values it has no count for.
        int layout = -5;
        CHECK(view.GetWindowCount(&layout) == row.windows);
        CHECK(layout == row.layout);
    }
}

TEST_CASE("panel views: layout codes 2-12 map to grid layouts 0-10, other codes to none") {
    struct Row { int code; int layout; };
    // The layout is the code minus 2, so 2 gives 0 and 12 gives 10; 1 and 13 sit just outside and
    // give -1. Codes 11 and 12 still select layouts, though those count as a single window above.
    const Row rows[] = {{1, -1}, {2, 0}, {5, 3}, {10, 8}, {11, 9}, {12, 10}, {13, -1}, {20, -1}};
    for (const Row& row : rows) {
        CAPTURE(row.code);
        CHECK(LayoutOfCommand(row.code) == row.layout);
    }
}

TEST_CASE("panel views: only the video browsing grid moves to the next window") {
    CPanelView_SPYL_MAIN spyl;
    CPanelView_MTGL_MAIN mtgl;
    auto a = new RecordingGrid, b = new RecordingGrid;
    spyl.AdoptGrid(std::unique_ptr<PanelGrid>(a));
    mtgl.AdoptGrid(std::unique_ptr<PanelGrid>(b));
    spyl.SelectNextWindow();
    mtgl.SelectNextWindow();
    // Both views have a grid, so the missing call on mtgl comes from the view, not from an absent
    // grid.
    CHECK(a->m_nextCalls == 1);
    CHECK(b->m_nextCalls == 0);
}

TEST_CASE("command bar: commands 31 and 36 carry a buffer, the others none") {
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    dispatcher.SetPanelWindow(panel.Hwnd());
    CPanelView_SPYL_TOP view;
    view.SetDispatcher(&dispatcher);
    struct Row { int command; bool buffer; };
    const Row rows[] = {{31, true}, {36, true}, {30, false}, {20, false}};
    for (const Row& row : rows) {
        CAPTURE(row.command);
        panel.Clear();
        CHECK(SendCommandBarCommand(&view, row.command) == PanelTestWindow::kAnswer);
        REQUIRE(panel.Received().size() == 1);
        CHECK(panel.Received()[0].message == MSG_SPYL_BASE + row.command);
        // The payload carries the buffer, so a value other than 0 shows that one was sent.
        CHECK((panel.Received()[0].payload != 0) == row.buffer);
    }
}
