#include <gtest/gtest.h>

#include <string>

#include "effects/support/vtleffct.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

TEST(HostSupport, ErrorTexts)
{
    vtlPlatformReset();
    vtlRecordMessages(true);
    struct Case {
        int16_t code;
        const char* text;
    };
    const Case cases[] = {
        {-1, "File Not Found."},
        {-2, "Can't Create File - Check Disk Space."},
        {-6, "File Incompatible with the Expected Format."},
        {-13, "Path / Filename is invalid. Re-enter"},
        {0, "Unknown Error."},
        {5, "Unknown Error."},
        {-14, "Unknown Error."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ERRORMSG(0, c.code), 1);
        auto m = vtlTakeMessages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].text, c.text);
        EXPECT_EQ(m[0].caption, "Vantrel Plus Error Handler");
        EXPECT_EQ(m[0].style, MB_OK | MB_ICONSTOP);
    }
    vtlRecordMessages(false);
}

TEST(HostSupport, Names)
{
    char out[200];
    EXPECT_STREQ(MAKESTATNAME(out, "Image=", "C:\\PICTURES\\VACATION\\1993\\BEACH.PCX"),
                 "Image=C:\\PICTURES\\...\\BEACH.PCX");
    EXPECT_STREQ(MAKESTATNAME(out, "Image=", "C:\\PICTURES\\VACATIO\\BEACH.PCX"),  // 29 characters
                 "Image=C:\\PICTURES\\VACATIO\\BEACH.PCX");
    EXPECT_STREQ(MAKESTATNAME(out, "", "/home/user/pictures/2024/summer/beach.pcx"), "/home/.../beach.pcx");
    EXPECT_STREQ(MAKESTATNAME(out, "", "averyveryveryverylongnamewithoutfolders.pcx"),
                 "averyveryveryverylongnamewithoutfolders.pcx");

    struct Ext {
        const char* name;
        const char* ext;
        int16_t result;
    };
    const Ext exts[] = {
        {"picture.tif", "TIF", 1}, {"readme", "", 0},   {"a.b", "B", 1},
        {"x.tiff", "TIF", 1},      {"dir.v2/file", "", 0}, {"name.", "", 1},
    };
    for (const auto& e : exts) {
        char ext[4] = "zzz";
        EXPECT_EQ(GETEXTEN(ext, e.name), e.result) << e.name;
        EXPECT_STREQ(ext, e.ext) << e.name;
    }
    EXPECT_STREQ(EXTRACTNAME(out, "C:PIC.BMP"), "PIC.BMP");
    EXPECT_STREQ(EXTRACTNAME(out, "C:\\DIR\\PIC.BMP"), "PIC.BMP");
    EXPECT_STREQ(EXTRACTNAME(out, "/tmp/x/pic.bmp"), "pic.bmp");
    EXPECT_STREQ(EXTRACTNAME(out, "plain.bmp"), "plain.bmp");
    const int16_t masks[] = {0, 1, 2, 4, 8, 16, 0};
    for (int16_t c = 0; c <= 6; ++c) EXPECT_EQ(FINDCLASSMASK(c), masks[c]) << c;
}

TEST(HostSupport, MenuStates)
{
    vtlPlatformReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "HostFrame";
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    std::vector<HMENU> pops;
    for (int p = 0; p < 5; ++p) {
        HMENU pop = CreateMenu();
        pops.push_back(pop);
        AppendMenu(bar, MF_POPUP, pop, "menu");
    }
    const UINT commands[] = {102, 104, 109, 111, 122, 125, 132, 136, 147, 155, 156, 157, 158};
    for (UINT id : commands) AppendMenu(pops[id % 5], MF_STRING, id, "item");
    HWND frame = CreateWindow("HostFrame", "Host", WS_CAPTION, 0, 0, 640, 480, 0, bar, 0, nullptr);
    auto grayed = [&](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    auto grayedAt = [&](UINT pos) { return (GetMenuState(bar, pos, MF_BYPOSITION) & MF_GRAYED) != 0; };

    SETUNLOADED(frame, bar);
    for (UINT id : {102u, 125u, 104u, 158u, 132u, 157u, 136u, 109u, 147u, 111u}) EXPECT_TRUE(grayed(id)) << id;
    EXPECT_FALSE(grayed(155));
    EXPECT_TRUE(grayedAt(3));
    SETLOADED(frame, bar);
    for (UINT id : {102u, 125u, 104u, 158u, 109u, 147u, 111u}) EXPECT_FALSE(grayed(id)) << id;
    EXPECT_TRUE(grayed(132));  // stays as it was
    EXPECT_FALSE(grayedAt(3));
    EXPECT_EQ(STARTCROPMODE(frame, bar), 1);
    for (UINT pos : {0u, 1u, 4u}) EXPECT_TRUE(grayedAt(pos)) << pos;
    for (UINT id : {147u, 156u, 155u, 111u, 157u, 122u}) EXPECT_TRUE(grayed(id)) << id;
    EXPECT_EQ(RESTOREFROMCROPMODE(frame, bar), 1);
    for (UINT pos : {0u, 1u, 4u}) EXPECT_FALSE(grayedAt(pos)) << pos;
    for (UINT id : {147u, 156u, 155u, 111u, 157u, 122u}) EXPECT_FALSE(grayed(id)) << id;
    EXPECT_EQ(vtlMenuRedraws(frame), 4);
}

TEST(HostSupport, TypeText)
{
    vtlPlatformReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Dlg";
    RegisterClass(&wc);
    HWND dlg = CreateWindow("Dlg", "Save", WS_POPUP, 0, 0, 300, 200, 0, 0, 0, nullptr);
    CreateWindow("LISTBOX", "", WS_CHILD, 10, 10, 100, 100, dlg, 204, 0, nullptr);
    CreateWindow("STATIC", "", WS_CHILD, 10, 120, 100, 20, dlg, 209, 0, nullptr);
    SendDlgItemMessage(dlg, 204, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Type 1\tMonochrome"));
    std::string longText(150, 'x');
    SendDlgItemMessage(dlg, 204, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    char text[200];
    EXPECT_EQ(UPDATETYPETEXT(dlg, 0), 1);
    GetDlgItemText(dlg, 209, text, sizeof text);
    EXPECT_STREQ(text, "Type 1 Monochrome");
    UPDATETYPETEXT(dlg, 1);
    GetDlgItemText(dlg, 209, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(99, 'x'));
}

}  // namespace
