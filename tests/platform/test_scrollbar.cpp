#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"
#include "platform/user/dialog.h"

namespace {

struct Scroll {
    WORD code;
    int16_t pos;
    bool operator==(const Scroll&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Scroll& s)
{
    return o << s.code << "@" << s.pos;
}

std::vector<Scroll> scrolls;
HWND lastBar = 0;

LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_HSCROLL) {
        scrolls.push_back({wParam, int16_t(LOWORD(lParam))});
        lastBar = HIWORD(lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr int16_t BAR = 7;
constexpr int16_t WIDTH = 120, HEIGHT = 12;

class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtlPlatformReset();
        scrolls.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = parentProc;
        wc.lpszClassName = "Parent";
        RegisterClass(&wc);
        parent = CreateWindow("Parent", "p", WS_CAPTION, 10, 10, 300, 100, 0, 0, 0, nullptr);
        bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, WIDTH, HEIGHT, parent,
                           HMENU(BAR), 0, nullptr);
        SetScrollRange(bar, SB_CTL, -50, 50, 0);
    }

    void pump()
    {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    void mouse(UINT msg, int16_t x) { SendMessage(bar, msg, msg == WM_LBUTTONUP ? 0 : 1, MAKELPARAM(WORD(x), 6)); }

    HWND parent = 0, bar = 0;
};

TEST_F(ScrollBars, RangeAndPosition)
{
    int16_t lo = 1, hi = 1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, -50);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20, 1), 0);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 80, 1), 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    SetScrollPos(bar, SB_CTL, -32768, 1);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), -50);
    // A narrower range brings the position into it.
    SetScrollRange(bar, SB_CTL, 0, 10, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    // A control has no window bars and a plain window no control bar.
    EXPECT_EQ(SetScrollPos(bar, SB_HORZ, 5, 1), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_HORZ), 0);
    SetScrollRange(parent, SB_VERT, 0, 300, 0);
    SetScrollPos(parent, SB_VERT, 120, 1);
    EXPECT_EQ(GetScrollPos(parent, SB_VERT), 120);
    EXPECT_EQ(GetScrollPos(parent, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(parent, SB_CTL), 0);
    GetScrollRange(0, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    // The widest range still maps the thumb's ends to its ends.
    SetScrollRange(bar, SB_CTL, -32768, 32767, 0);
    for (int16_t to : {int16_t(32767), int16_t(-32768)}) {
        scrolls.clear();
        vtlScroll(parent, BAR, SB_THUMBPOSITION, to);
        pump();
        ASSERT_EQ(scrolls.size(), 3u);
        EXPECT_EQ(scrolls[1], (Scroll{SB_THUMBPOSITION, to}));
        SetScrollPos(bar, SB_CTL, to, 1);
    }
}

TEST_F(ScrollBars, MouseAndKeysGiveTheCodes)
{
    // Arrows 12 wide at both ends, a 12-wide thumb, 84 pixels of travel:
    // at 0 the thumb covers 54..65.
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, int16_t>> input;  // message, x or key
        std::vector<Scroll> scrolls;
    };
    const Case cases[] = {
        {"left arrow", {{WM_LBUTTONDOWN, 3}, {WM_LBUTTONUP, 3}}, {{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}},
        {"right arrow", {{WM_LBUTTONDOWN, 110}, {WM_LBUTTONUP, 110}}, {{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}}},
        {"track left", {{WM_LBUTTONDOWN, 53}, {WM_LBUTTONUP, 53}}, {{SB_PAGELEFT, 0}, {SB_ENDSCROLL, 0}}},
        {"track right", {{WM_LBUTTONDOWN, 66}, {WM_LBUTTONUP, 66}}, {{SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}},
        {"drag",
         {{WM_LBUTTONDOWN, 60}, {WM_MOUSEMOVE, 102}, {WM_MOUSEMOVE, 0}, {WM_MOUSEMOVE, 81}, {WM_LBUTTONUP, 81}},
         {{SB_THUMBTRACK, 50}, {SB_THUMBTRACK, -50}, {SB_THUMBTRACK, 25}, {SB_THUMBPOSITION, 25},
          {SB_ENDSCROLL, 0}}},
        {"move without a press", {{WM_MOUSEMOVE, 80}, {WM_LBUTTONUP, 80}}, {}},
        {"keys",
         {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_PRIOR}, {WM_KEYDOWN, VK_NEXT},
          {WM_KEYDOWN, VK_HOME}, {WM_KEYDOWN, VK_END}, {WM_KEYUP, VK_END}, {WM_KEYDOWN, VK_TAB}},
         {{SB_LINELEFT, 0},
          {SB_LINERIGHT, 0},
          {SB_PAGELEFT, 0},
          {SB_PAGERIGHT, 0},
          {SB_LEFT, 0},
          {SB_RIGHT, 0},
          {SB_ENDSCROLL, 0}}},
    };
    for (const Case& k : cases) {
        scrolls.clear();
        for (auto [msg, arg] : k.input) {
            if (msg == WM_KEYDOWN || msg == WM_KEYUP) SendMessage(bar, msg, WPARAM(arg), 1);
            else mouse(msg, arg);
        }
        EXPECT_EQ(scrolls, k.scrolls) << k.what;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the parent moves the thumb, not the bar: " << k.what;
    }
    EXPECT_EQ(lastBar, bar);
    EXPECT_EQ(GetFocus(), bar);

    scrolls.clear();
    EnableWindow(bar, 0);
    mouse(WM_LBUTTONDOWN, 3);
    mouse(WM_LBUTTONUP, 3);
    SendMessage(bar, WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(ScrollBars, AgentGivesEachCodeWhereverTheThumbIs)
{
    const WORD codes[] = {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_LEFT, SB_RIGHT};
    for (int16_t at : {-50, -3, 0, 50}) {
        for (WORD code : codes) {
            SetScrollPos(bar, SB_CTL, at, 1);
            scrolls.clear();
            vtlScroll(parent, BAR, code);
            pump();
            EXPECT_EQ(scrolls, (std::vector<Scroll>{{code, 0}, {SB_ENDSCROLL, 0}})) << code << " at " << at;
        }
        // Every position the thumb can stand for is reached; the others
        // come as near as the pixels allow.
        for (int16_t to : {-50, -49, 0, 13, 50}) {
            SetScrollPos(bar, SB_CTL, at, 1);
            scrolls.clear();
            vtlScroll(parent, BAR, SB_THUMBPOSITION, to);
            pump();
            ASSERT_EQ(scrolls.size(), 3u) << at << " to " << to;
            EXPECT_EQ(scrolls[0].code, SB_THUMBTRACK);
            EXPECT_EQ(scrolls[1].code, SB_THUMBPOSITION);
            EXPECT_LE(std::abs(scrolls[1].pos - to), 1) << at << " to " << to;
            if (to == -50 || to == 50) {
                EXPECT_EQ(scrolls[1].pos, to);
            }
        }
    }
}

}  // namespace
