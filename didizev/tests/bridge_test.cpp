/*
 * Calls the window, screen, session and process functions and checks their results along with what
 * reaches the fakes behind them. The Bridge fixture registers two fake windows and a fake screen,
 * so a test can pass a handle and then read the fake's fields. StartedPrograms works on real files
 * in a temporary folder, with a recording launcher in one test and real processes in the other.
 * The registry, the session and the launcher are shared by the whole program, so what a test
 * replaces is replaced again at its end.
 */
#include "didizev/processes.h"
#include "didizev/session.h"
#include "didizev/window_api.h"
#include "didizev/winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace didizev {
namespace {

using namespace std::string_literals;

// A window whose state lies open in public fields, to be set before a call and read after it.
// Show, Close and SetParentWindow also log to calls, so their order and number can be compared.
struct FakeWindow : BridgeWindow {
    std::string cls, title;
    ScreenRect frame;
    bool visible = false, focus = false, active = false, onTop = false, refusesClose = false;
    std::vector<std::string> calls;
    std::vector<GradientVertex> gradient;
    std::vector<std::uint32_t> indices;
    // Stays -1 until a fill arrives, which lets a test prove that a rejected gradient never got
    // this far.
    int gradientMode = -1;

    std::string ClassName() const override { return cls; }
    std::string Title() const override { return title; }
    void SetTitle(const std::string& t) override { title = t; }
    ScreenRect Frame() const override { return frame; }
    void SetFrame(std::optional<ScreenPoint> pos, std::optional<ScreenSize> size) override {
        // The size must be taken before left and top change, or a move alone would stretch the
        // window. Moving {100, 200, 400, 350} to (1, 2) keeps 300 × 150 and gives right 301 and
        // bottom 152.
        const ScreenSize oldSize{frame.right - frame.left, frame.bottom - frame.top};
        if (pos) {
            frame.left = pos->x;
            frame.top = pos->y;
        }
        const ScreenSize s = size ? *size : oldSize;
        frame.right = frame.left + s.width;
        frame.bottom = frame.top + s.height;
    }
    void SetStaysOnTop(bool t) override { onTop = t; }
    bool IsVisible() const override { return visible; }
    void Show(int command) override {
        calls.push_back("show " + std::to_string(command));
        visible = command != 0;
    }
    void Close() override {
        calls.push_back("close");
        // A refused close is still logged, but the window stays visible.
        if (!refusesClose) visible = false;
    }
    bool HasFocus() const override { return focus; }
    void Focus() override { focus = true; }
    bool IsActive() const override { return active; }
    void Activate() override { active = true; }
    void SetParentWindow(BridgeWindow*) override { calls.push_back("parent"); }
    void FillGradient(const std::vector<GradientVertex>& v, const std::vector<std::uint32_t>& i, int mode) override {
        gradient = v;
        indices = i;
        gradientMode = mode;
    }
};

struct FakeScreen : BridgeScreen {
    ScreenPoint cursor;
    ScreenPoint CursorPos() const override { return cursor; }
    ScreenSize DesktopSize() const override { return {1280, 1024}; }
};

// Two windows of this program registered for the test, on a 1280 × 1024 desktop.
struct Bridge : ::testing::Test {
    FakeWindow main, preview;
    Handle hMain = 0, hPreview = 0;
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    // The screen that SetScreen handed back in SetUp; TearDown puts it in again so later tests do
    // not see the fake.
    std::shared_ptr<BridgeScreen> previous;

    void SetUp() override {
        main.cls = "XbpDialog";
        main.title = "Kasa";
        main.frame = {100, 200, 400, 350};
        preview.cls = "XbpDialog";
        preview.title = "Pregled";
        hMain = WindowRegistry::Instance().Register(&main);
        hPreview = WindowRegistry::Instance().Register(&preview);
        previous = WindowRegistry::Instance().SetScreen(screen);
    }
    void TearDown() override {
        WindowRegistry::Instance().Unregister(hMain);
        WindowRegistry::Instance().Unregister(hPreview);
        WindowRegistry::Instance().SetScreen(previous);
    }
};

TEST(EntryPointTable, ModulesAndEntriesAreFoundByName) {
    // The count is fixed here, so adding or removing an entry point means changing this number
    // too.
    EXPECT_EQ(EntryPoints().size(), 25u);
    const Number kernel = GETMODULEHANDLEA("kernel32");
    EXPECT_NE(kernel, 0);
    // Module names match in any case and with or without ".dll".
    EXPECT_EQ(GETMODULEHANDLEA("KERNEL32.DLL"), kernel);
    EXPECT_NE(GETPROCADDRESS(kernel, "GetProcAddress"), 0);
    // An unknown entry gives 0, and so do an entry asked of the wrong module, an unknown module
    // and the module handle 0.
    EXPECT_EQ(GETPROCADDRESS(kernel, "IsWow64Process"), 0);
    EXPECT_EQ(GETPROCADDRESS(GETMODULEHANDLEA("User32.dll"), "TerminateProcess"), 0);  // another library's
    EXPECT_EQ(GETMODULEHANDLEA("advapi32"), 0);
    EXPECT_EQ(GETPROCADDRESS(0, "GetProcAddress"), 0);
    EXPECT_EQ(GETCURRENTPROCESS(), getpid());
}

TEST(EntryPointTable, DerefGivesTheTextUpToItsZeroByte) {
    // The array goes on after its inner zero byte. Reading from the start stops at "abc", and text
    // + 3 points right at the zero, which gives an empty string, as a null pointer does.
    const char text[] = "abc\0def";
    EXPECT_EQ(XBPPGDEREF(text), "abc");
    EXPECT_EQ(XBPPGDEREF(text + 3), "");
    EXPECT_EQ(XBPPGDEREF(nullptr), "");
}

TEST_F(Bridge, FindWindowMatchesWhatIsGiven) {
    // Both windows have this class, so the expected handle is that of the one registered first.
    EXPECT_EQ(FINDWINDOWA("XbpDialog", std::nullopt), hMain);  // a missing title matches any
    EXPECT_EQ(FINDWINDOWA("XbpDialog", "Pregled"), hPreview);
    EXPECT_EQ(FINDWINDOWA(std::nullopt, "Pregled"), hPreview);
    EXPECT_EQ(FINDWINDOWA("xbpdialog", std::nullopt), 0);  // class names compare exactly
    EXPECT_EQ(FINDWINDOWA("Shell_TrayWnd", std::nullopt), 0);
}

TEST_F(Bridge, WindowRectFillsTheCallersBufferOnly) {
    // Sixteen bytes are four 32-bit numbers: left, top, right, bottom.
    std::string rect(16, 'x');
    EXPECT_EQ(GETWINDOWRECT(hMain, rect), 1);
    // Little-endian: 0x64 is 100, 0xc8 is 200, 0x190 is 400 and 0x15e is 350. The s suffix keeps
    // the zero bytes, at which a plain literal would end.
    EXPECT_EQ(rect, "\x64\0\0\0\xc8\0\0\0\x90\x01\0\0\x5e\x01\0\0"s);

    std::string shortBuffer(8, 'x');
    // Eight bytes cannot hold the record, so the call fails and must leave the buffer as it was,
    // without a partial write.
    EXPECT_EQ(GETWINDOWRECT(hMain, shortBuffer), 0);
    EXPECT_EQ(shortBuffer, "xxxxxxxx");

    main.frame = {-20, -1, 5, 7};
    EXPECT_EQ(APIGETWINDOWRECT(hMain).left, -20);
    EXPECT_EQ(APIGETWINDOWRECT(hMain).top, -1);
    // Width is 5 - (-20) = 25 and height 7 - (-1) = 8.
    EXPECT_EQ(APIGETWINDOWSIZE(hMain), (ScreenSize{25, 8}));

    ScreenRect none = APIGETWINDOWRECT(424242);
    // The OR is 0 only when all four sides are 0, the answer for a handle nobody registered.
    EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
    EXPECT_EQ(APIGETWINDOWSIZE(424242), (ScreenSize{0, 0}));
}

TEST_F(Bridge, GuiPositionsBecomeScreenPositions) {
    // y = 0, height 100 on a 1024 high desktop: the top at 924, the bottom edge
    // on the desktop's bottom edge.
    EXPECT_EQ(APISETWINDOWPOS(hMain, 10, 0, 300, 100, 0, 0), 1);
    EXPECT_EQ(main.frame.left, 10);
    // GUI y counts upwards from the bottom of the desktop: 1024 - 0 - 100 = 924.
    EXPECT_EQ(main.frame.top, 924);
    EXPECT_EQ(main.frame.bottom, 1024);
    // Not the inverse: the position reads back as the screen bottom.
    APISETWINDOWPOS(hMain, 10, 50, 300, 100, 0, 0);
    // With y = 50 the top is 1024 - 50 - 100 = 874 and the bottom 974. The position read back is
    // that 974, so feeding it into APISETWINDOWPOS would move the window.
    ScreenPoint p = APIGETWINDOWPOS(hMain);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 1024 - 50);
}

TEST_F(Bridge, SetWindowPosHonoursItsFlags) {
    // With kPosNoMove the 1 and 2 are ignored and the size 3 × 4 is applied, so left stays 100 and
    // right becomes 103.
    EXPECT_EQ(SETWINDOWPOS(hMain, kInsertTopmost, 1, 2, 3, 4, kPosNoMove), 1);
    EXPECT_EQ(main.frame.left, 100);
    EXPECT_EQ(main.frame.right, 103);
    EXPECT_TRUE(main.onTop);
    // The window moves to (1, 2) and keeps the 3 × 4 of the call before. kPosNoZOrder outweighs
    // kInsertNotTopmost, so onTop stays true, and kPosHideWindow arrives as show command 0.
    SETWINDOWPOS(hMain, kInsertNotTopmost, 1, 2, 3, 4, kPosNoSize | kPosNoZOrder | kPosHideWindow);
    EXPECT_EQ(main.frame.left, 1);
    EXPECT_EQ(main.frame.bottom, 2 + 4);
    EXPECT_TRUE(main.onTop);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"show 0"}));
    EXPECT_EQ(SETWINDOWPOS(424242, 0, 1, 2, 3, 4, 0), 0);
}

TEST_F(Bridge, ShowHideTitleCloseAndFocus) {
    // Both calls return whether the window was visible before, not whether they succeeded.
    EXPECT_EQ(APISHOWWINDOW(hMain), 0);  // was hidden
    EXPECT_EQ(APIHIDEWINDOW(hMain), 1);  // was visible
    EXPECT_EQ(main.calls, (std::vector<std::string>{"show 5", "show 0"}));

    EXPECT_EQ(APISETWINDOWTITLE(hMain, "Kalkulator"), 1);
    EXPECT_EQ(main.title, "Kalkulator");

    main.visible = preview.visible = true;
    preview.refusesClose = true;
    APIDESTROYWINDOW(hMain);
    APIDESTROYWINDOW(hPreview);
    EXPECT_FALSE(main.visible);
    EXPECT_TRUE(preview.visible);  // refused: it stays open
    EXPECT_EQ(preview.calls, (std::vector<std::string>{"close"}));

    // FakeWindow::Focus sets its own flag and clears no other, so preview.focus stays true
    // afterwards; the returned handle is what tells who had the focus.
    preview.focus = true;
    EXPECT_EQ(APISETFOCUS(hMain), hPreview);  // the window that had the focus
    EXPECT_TRUE(main.focus);
    EXPECT_EQ(APISETFOREGROUNDWINDOW(hMain), 1);
    EXPECT_EQ(APISETFOREGROUNDWINDOW(424242), 0);
}

TEST_F(Bridge, WindowLongsAndParents) {
    // A long that was never set reads as 0. Setting one returns the value it replaces, hence 0
    // first and 0x08000008 after that.
    EXPECT_EQ(APIGETWINDOWLONG(hMain, -20), 0);
    EXPECT_EQ(APISETWINDOWLONG(hMain, -20, 0x08000008), 0);
    EXPECT_EQ(APISETWINDOWLONG(hMain, -20, 8), 0x08000008);
    EXPECT_EQ(APIGETWINDOWLONG(hMain, -20), 8);
    // The result is the former parent, 0 for none; passing 0 as the new parent detaches the window
    // again.
    EXPECT_EQ(APISETPARENT(hPreview, hMain), 0);
    EXPECT_EQ(APISETPARENT(hPreview, 0), hMain);
}

TEST_F(Bridge, CursorPositionInGuiCoordinates) {
    // The y axis is turned over: screen y 0 becomes 1024 - 0 = 1024, and 1000 becomes 24. x passes
    // unchanged, even when negative.
    screen->cursor = {0, 0};
    EXPECT_EQ(APIGETCURSORPOS(), (GuiPoint{0, 1024}));
    screen->cursor = {-5, 1000};  // a screen left of the main one
    EXPECT_EQ(APIGETCURSORPOS(), (GuiPoint{-5, 24}));
    std::string point = "12345678";
    EXPECT_EQ(GETCURSORPOS(point), 1);
    // GETCURSORPOS writes the screen position without turning y over: -5 as fb ff ff ff and 1000
    // as e8 03 00 00.
    EXPECT_EQ(point, "\xfb\xff\xff\xff\xe8\x03\0\0"s);
}

TEST_F(Bridge, GradientRecordsReachTheWindow) {
    // The first colour's channels are intensity × 256, alpha 0; mode 1 when omitted.
    GradientCall c = GradientRecords({3, 4}, {97, 46}, std::nullopt, {255, 128, 0}, {0, 0, 255}, std::nullopt);
    // A vertex takes 16 bytes: x and y in 32 bits, then red, green, blue and alpha in 16 bits
    // each. Intensity 255 becomes 255 × 256 = 0xff00 and 128 becomes 0x8000, low byte first.
    EXPECT_EQ(c.vertices, "\x03\0\0\0\x04\0\0\0\x00\xff\x00\x80\0\0\0\0"
                          "\x61\0\0\0\x2e\0\0\0\0\0\0\0\x00\xff\0\0"s);
    EXPECT_EQ(c.vertexCount, 2);
    // Two 32-bit indices, 0 and 1, join the two corners into one rectangle.
    EXPECT_EQ(c.mesh, "\0\0\0\0\x01\0\0\0"s);
    EXPECT_EQ(c.meshCount, 1);
    EXPECT_EQ(c.mode, 1);

    APIFILLGRADIENT(hMain, {3, 4}, {97, 46}, std::nullopt, {255, 128, 0}, {0, 0, 255});
    // ASSERT rather than EXPECT, because the next lines index into the vector.
    ASSERT_EQ(main.gradient.size(), 2u);
    EXPECT_EQ(main.gradient[0], (GradientVertex{3, 4, 65280, 32768, 0, 0}));
    EXPECT_EQ(main.gradient[1], (GradientVertex{97, 46, 0, 0, 65280, 0}));
    EXPECT_EQ(main.indices, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(main.gradientMode, 1);
}

TEST_F(Bridge, ThreeColoursMakeOneTriangle) {
    GradientCall c = GradientRecords({1, 1}, {10, 20}, 2, {1, 2, 3}, {4, 5, 6}, Rgb{7, 8, 9});
    EXPECT_EQ(c.vertexCount, 3);
    // The second vertex record starts at byte 16 and the third at byte 32. Doubling the corner
    // puts (10, 20) exactly on the line from (20, 0) to (0, 40), since 10/20 + 20/40 = 1.
    EXPECT_EQ(c.vertices.substr(16, 8), "\x14\0\0\0\0\0\0\0"s);  // {2 × 10, 0}
    EXPECT_EQ(c.vertices.substr(32, 8), "\0\0\0\0\x28\0\0\0"s);  // {0, 2 × 20}
    EXPECT_EQ(c.mesh, "\0\0\0\0\x01\0\0\0\x02\0\0\0"s);
    EXPECT_EQ(c.meshCount, 1);
    // A third colour makes three indices of 4 bytes even in mode 1, where a mesh record is two
    // indices long.
    EXPECT_EQ(GradientRecords({1, 1}, {10, 20}, 1, {}, {}, Rgb{}).meshCount, 1);  // 12 / 8, cut

    APIFILLGRADIENT(hMain, {1, 1}, {10, 20}, 2, {1, 2, 3}, {4, 5, 6}, Rgb{7, 8, 9});
    EXPECT_EQ(main.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(main.gradient[2], (GradientVertex{0, 40, 7 * 256, 8 * 256, 9 * 256, 0}));
}

TEST_F(Bridge, GradientFillRejectsRecordsThatDoNotHoldTheirCounts) {
    // Two vertices (32 bytes) and one mesh record (8 bytes). The calls below spoil one thing at a
    // time: too many vertices, too many mesh records, an index past the vertex count, an unknown
    // mode, an unknown handle.
    GradientCall c = GradientRecords({0, 0}, {5, 5}, 0, {}, {}, std::nullopt);
    EXPECT_EQ(GDIGRADIENTFILL(hMain, c.vertices, 3, c.mesh, 1, 0), 0);
    EXPECT_EQ(GDIGRADIENTFILL(hMain, c.vertices, 2, c.mesh, 2, 0), 0);
    EXPECT_EQ(GDIGRADIENTFILL(hMain, c.vertices, 1, c.mesh, 1, 0), 0);  // index 1 of one vertex
    EXPECT_EQ(GDIGRADIENTFILL(hMain, c.vertices, 2, c.mesh, 1, 7), 0);
    EXPECT_EQ(GDIGRADIENTFILL(424242, c.vertices, 2, c.mesh, 1, 0), 0);
    // None of the rejected calls may have reached the window, not even in part.
    EXPECT_EQ(main.gradientMode, -1);
    EXPECT_EQ(GDIGRADIENTFILL(hMain, c.vertices, 2, c.mesh, 1, 0), 1);
    EXPECT_EQ(main.gradientMode, 0);
}

TEST(WindowApi, ThemeAndRedirectionCallsDoNothing) {
    // These answer with fixed values whatever they are given; the handle 1 belongs to no
    // registered window.
    EXPECT_EQ(APIOPENTHEMEDATA(1), 0);
    EXPECT_EQ(APIGETWINDOWTHEME(1), 0);
    EXPECT_EQ(APICLOSETHEMEDATA(0), 0);
    EXPECT_EQ(APISETWINDOWTHEME(1), 0);
    EXPECT_EQ(WOW64ENABLEWOW64FSREDIRECTION(false), 1);
}

TEST(WindowApi, FindChildTakesTheFirstMatchInAnyCase) {
    const std::vector<std::string> children = {"XbpPushButton", "XbpStatic", "XbpStatic"};
    // The result is a zero-based index. When nothing matches it is the length of the list: 3 here,
    // and 0 for an empty one.
    EXPECT_EQ(APIFINDCHILD(children, "xbpstatic"), 1u);
    EXPECT_EQ(APIFINDCHILD(children, "TCalculator"), 3u);
    EXPECT_EQ(APIFINDCHILD({}, "XbpStatic"), 0u);
}

// Accepts every request and merely notes it; the comma expression records the word and then yields
// true.
struct RecordingSession : SessionControl {
    std::vector<std::string> asked;
    bool LogOff() override { return asked.push_back("logoff"), true; }
    bool Reboot() override { return asked.push_back("reboot"), true; }
    bool PowerOff() override { return asked.push_back("poweroff"), true; }
};

TEST(WindowApi, ExitModes) {
    auto session = std::make_shared<RecordingSession>();
    // This must come before the first exit call, which would otherwise ask logind to end the
    // session the tests run in.
    SetSession(session);
    struct Case {
        OptText mode;
        Number result;
        const char* asked;
    };
    // Case and surrounding blanks do not matter. A missing mode means log off, whereas an unknown
    // word such as "restart" gives 0 and asks for nothing.
    const Case cases[] = {
        {std::nullopt, 1, "logoff"}, {"LOGOFF", 1, "logoff"}, {" reboot ", 1, "reboot"},
        {"PowerOff", 1, "poweroff"}, {"restart", 0, ""},      {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.value_or("(none)"));
        session->asked.clear();
        EXPECT_EQ(APIEXITWINDOWS(c.mode), c.result);
        EXPECT_EQ(session->asked, *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    }
    EXPECT_EQ(EXITWINDOWSEX(1, 0), 0);
    EXPECT_EQ(session->asked.size(), 0u);
    // Clears the shared pointer, so the next Session() makes a LogindSession again.
    SetSession(nullptr);
}

// Starts nothing: it keeps the arguments and hands out invented process numbers, which it reports
// as running for good.
struct RecordingLauncher : ProcessLauncher {
    struct Call {
        std::string path;
        std::vector<std::string> args;
        std::string folder;
    };
    std::vector<Call> calls;
    std::optional<long> Start(const std::string& path, const std::vector<std::string>& args,
                              const std::string& folder) override {
        calls.push_back({path, args, folder});
        // The size is read after the push, so the first start gets 90001 and the second 90002.
        return 90000 + static_cast<long>(calls.size());
    }
    bool IsRunning(long) override { return true; }
    bool Terminate(long) override { return true; }
};

// A temporary folder with an executable script and a plain file.
struct StartedPrograms : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process number in the name keeps test programs running side by side out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() / ("started-programs-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // With exec the shell turns into sleep under the same process number, so ending that
        // number ends the sleeper and leaves no child behind.
        std::ofstream(dir / "keys") << "#!/bin/sh\nexec sleep 30\n";
        // notes.txt gets no such permission, and that is what makes its start end in
        // kShellAccessDenied.
        chmod((dir / "keys").c_str(), 0755);
        std::ofstream(dir / "notes.txt") << "x";
    }
    void TearDown() override {
        // Puts a launcher that starts real processes back, which
        // OnlyProcessesStartedHereCanBeEnded needs.
        StartedProcesses::Instance().SetLauncher(std::make_shared<PosixLauncher>());
        SetKeyboardProgram("");
        std::filesystem::remove_all(dir);
    }
};

TEST_F(StartedPrograms, KeyboardAndOtherProgramsStartByPathWithAnArgumentList) {
    auto launcher = std::make_shared<RecordingLauncher>();
    StartedProcesses::Instance().SetLauncher(launcher);
    SetKeyboardProgram((dir / "keys").string());

    EXPECT_EQ(APIOSKSHOW("/tmp"), kShellStarted);
    // "keys" is looked up in the given folder, and the verb matches in any case. Quotes hold "b c"
    // together, the double blank separates once, and ";" stays an ordinary character because no
    // shell reads the line.
    EXPECT_EQ(APISHELLEXECUTE(0, "Open", "keys", "a \"b c\"  d;rm", dir.string(), 1), kShellStarted);
    ASSERT_EQ(launcher->calls.size(), 2u);
    EXPECT_EQ(launcher->calls[0].path, (dir / "keys").string());
    EXPECT_TRUE(launcher->calls[0].args.empty());
    EXPECT_EQ(launcher->calls[0].folder, "/tmp");
    EXPECT_EQ(launcher->calls[1].args, (std::vector<std::string>{"a", "b c", "d;rm"}));
    EXPECT_EQ(StartedProcesses::Instance().Running((dir / "keys").string()), 90002);
    EXPECT_EQ(KeyboardProcess(), 90002);  // the newest start of that program

    struct Case {
        const char* op;
        std::string file;
        OptText folder;
        Number result;
    };
    // The same "keys" without a folder is not found; the other rows are a missing file, a file
    // that is not executable and a verb other than open.
    const Case refused[] = {
        {"open", "keys", std::nullopt, kShellFileNotFound},
        {"open", (dir / "missing").string(), std::nullopt, kShellFileNotFound},
        {"open", (dir / "notes.txt").string(), std::nullopt, kShellAccessDenied},
        {"print", (dir / "keys").string(), std::nullopt, kShellNoAssociation},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(APISHELLEXECUTE(0, c.op, c.file, std::nullopt, c.folder, 1), c.result);
    }
    // Still the two starts from above: a refusal comes before the launcher is asked.
    EXPECT_EQ(launcher->calls.size(), 2u);
}

TEST_F(StartedPrograms, OnlyProcessesStartedHereCanBeEnded) {
    const std::string keys = (dir / "keys").string();
    ASSERT_EQ(APISHELLEXECUTE(0, "open", keys, std::nullopt, std::nullopt, 1), kShellStarted);
    std::optional<long> pid = StartedProcesses::Instance().Running(keys);
    ASSERT_TRUE(pid);
    // Neither the test program itself nor process 1 was started through StartedProcesses, so both
    // are refused although they exist.
    EXPECT_EQ(APITERMINATEPROCESS(getpid(), 0), 0);
    EXPECT_EQ(APITERMINATEPROCESS(1, 0), 0);
    EXPECT_EQ(APITERMINATEPROCESS(*pid, 0), 1);
    EXPECT_EQ(APITERMINATEPROCESS(*pid, 0), 0);  // already ended
    // A process does not vanish the moment it is told to end, so this polls for at most 200 × 10
    // ms = 2 seconds.
    for (int i = 0; i < 200 && StartedProcesses::Instance().Running(keys); ++i) usleep(10000);
    EXPECT_FALSE(StartedProcesses::Instance().Running(keys));
}

}  // namespace
}  // namespace didizev
