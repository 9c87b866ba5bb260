/*
 * Tests for the playout board: the channel wrapper that picks the operation for its number, the
 * defaults of the board interface, and the real board with its canvas, key level, mode and choice
 * of output. RecordingBoard logs the calls that reach it, ManualBoard supplies a board whose
 * output can be inspected, and FileBoard builds one from a settings file in a temporary home.
 * Tests with FileBoard save a configuration first, then open the board and look at the output it
 * settled on. Closing the board writes the settings back, so the file is read again only after
 * Close.
 */
#include "playout/hd_extreme.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>

#include "playout/board_ini.h"
#include "platform/folders.h"
#include "tests/playout/manual_board.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// A board that records which of its operations the channel calls.
class RecordingBoard : public CGBoard {
 public:
  void SetKeyLevel(unsigned) override { calls.push_back("key0"); }
  void SetKeyLevel1(unsigned) override { calls.push_back("key1"); }
  void WaitVSync() override { calls.push_back("sync0"); }
  void WaitVSync1() override { calls.push_back("sync1"); }
  void Clear() override { calls.push_back("clear0"); }
  void Clear1() override { calls.push_back("clear1"); }
  void SetOrigin(int, int) override { calls.push_back("origin0"); }
  void SetOrigin1(int, int) override { calls.push_back("origin1"); }
  void GetOrigin(int*, int*) override { calls.push_back("get0"); }
  void GetOrigin1(int*, int*) override { calls.push_back("get1"); }
  // Only channel 1 has a canvas here, which lets FillRect tell by the address which channel's
  // canvas it was handed.
  uint32_t* GetCanvas(int channel) override { return channel == 1 ? &word : nullptr; }
  void FillRect(int, int, uint32_t* canvas, int, int, uint32_t) override {
    calls.push_back(canvas == &word ? "fill with channel 1's canvas" : "fill without canvas");
  }
  // Logs the format it was asked for, so a test can check which one GetModeName passes on.
  void GetOutputSize(BoardSize* out, int format) override {
    *out = size;
    formats.push_back(format);
  }

  uint32_t word = 0;
  BoardSize size;
  std::vector<std::string> calls;
  std::vector<int> formats;
};

// Each channel makes the same six calls. The order of the log therefore shows both which operation
// was chosen and that no call went to the wrong channel.
TEST(BoardChannel, CallsTheOperationOfItsChannel) {
  RecordingBoard board;
  CBoardChannel zero(0, &board), one(1, &board), other(2, &board);
  for (CBoardChannel* c : {&zero, &one, &other}) {
    int x, y;
    c->SetKeyLevel(1);
    c->WaitVSync();
    c->Clear();
    c->SetOrigin(1, 2);
    c->GetOrigin(&x, &y);
    c->FillRect(0, 0, 1, 1, 0);
  }
  // Channel 2 leaves a single entry: its other calls reach nothing, while the fill is passed on
  // with a null canvas. The board's FillRect must therefore accept null, as it also does for
  // channel 0 here.
  const std::vector<std::string> expected = {
      "key0", "sync0", "clear0", "origin0", "get0", "fill without canvas",
      "key1", "sync1", "clear1", "origin1", "get1", "fill with channel 1's canvas",
      "fill without canvas"};
  EXPECT_EQ(board.calls, expected);
  EXPECT_EQ(one.canvas(), &board.word);
}

TEST(BoardInterface, DefaultsDoNothing) {
  CGBoard board;
  // Starts at 5 x 5 so that the zeros below must have been written by the call, not left over.
  BoardSize size{5, 5};
  board.GetOutputSize(&size, 0);
  EXPECT_EQ(size, (BoardSize{0, 0}));
  float sx = 0, sy = 0;
  board.GetPixelAspect(&sx, &sy, 0);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(sy, 1.0f);
  EXPECT_EQ(board.GetBoardType(), -1);
  EXPECT_EQ(board.GetCanvas(0), nullptr);
  EXPECT_EQ(board.GetPlayoutDevice(), nullptr);
  EXPECT_EQ(board.Configure(), 0);
  // There is no result to compare: the check is that the wait returns at all on a board without
  // output.
  board.WaitFrame();
}

TEST(BoardInterface, ModeNameByTheOutputHeight) {
  struct Case {
    BoardSize size;
    const char* expected;
  };
  const Case cases[] = {{{720, 486}, "NTSC 720 x 486"}, {{720, 576}, "PAL 720 x 576"},
                        {{1280, 720}, "HD 1280 x 720"}, {{1920, 1080}, "HD 1920 x 1080"},
                        {{640, 480}, ""},               {{0, 0}, ""}};
  for (const Case& c : cases) {
    RecordingBoard board;
    board.size = c.size;
    // A height without a name has to clear the text, so the old content must not survive the 640 x
    // 480 case.
    QString name = "stale";
    board.GetModeName(&name);
    EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.size.cy;
    // The name comes from one single size query, made with format 1.
    EXPECT_EQ(board.formats, std::vector<int>{1});
  }
}

TEST(HdExtremeBoard, SizesAspectsAndModeNamesByMode) {
  struct Case {
    const char* mode;
    BoardSize size;
    float sx, sy;
    const char* name;
    int interlaced;
  };
  const Case cases[] = {
      {"ntsc", {720, 486}, 1.125f, 1.0f, "NTSC 720 x 486", 1},
      {"pal", {720, 576}, 1.125f, 1.2f, "PAL 720 x 576", 1},
      {"720p5994", {1280, 720}, 0.66667f, 0.66667f, "HD 1280 x 720", 0},
      {"1080i5994", {1920, 1080}, 1.0f, 1.0f, "HD 1920 x 1080", 1},
      {"1080p25", {1920, 1080}, 1.0f, 1.0f, "HD 1920 x 1080", 0},
  };
  for (const Case& c : cases) {
    test::ManualBoard m(c.mode);
    BoardSize size;
    // The format is an arbitrary number: the size follows the mode that plays, not this argument.
    m.board->GetOutputSize(&size, 7);
    EXPECT_EQ(size, c.size) << c.mode;
    float sx, sy;
    m.board->GetPixelAspect(&sx, &sy, 0);
    // The comparison is exact. For 720p the board has to return the float 0.66667, which is not
    // the same value as 1280 / 1920 computed in floating point.
    EXPECT_EQ(sx, c.sx) << c.mode;
    EXPECT_EQ(sy, c.sy) << c.mode;
    QString name;
    m.board->GetModeName(&name);
    EXPECT_EQ(name, QString::fromLatin1(c.name));
    EXPECT_EQ(m.output().IsInterlaced(), c.interlaced) << c.mode;
    EXPECT_STREQ(m.output().mode().name, c.mode);
  }
}

// Runs through one board from opening to closing. The steps share its canvas and origin, so their
// order matters: later checks rely on what earlier ones left there.
TEST(HdExtremeBoard, OpensWithAZeroedCanvasAndChannelZeroOnly) {
  test::ManualBoard m;
  IF_HDExtreme& board = *m.board;
  EXPECT_EQ(board.IsOpen(), 1);
  EXPECT_EQ(board.GetBoardType(), 6);
  BoardSize canvasSize;
  board.GetCanvasSize(&canvasSize);
  EXPECT_EQ(canvasSize, (BoardSize{4096, 4096}));
  ASSERT_NE(board.GetCanvas(0), nullptr);
  EXPECT_EQ(board.GetCanvas(1), nullptr);
  const uint32_t* canvas = board.GetCanvas(0);
  EXPECT_TRUE(std::all_of(canvas, canvas + kCanvasWords, [](uint32_t v) { return v == 0; }));
  EXPECT_EQ(board.GetPlayoutDevice(), &m.output());

  // Origins are stored wrapped into the 4096 canvas: 4100 becomes 4 and -1 becomes 4095.
  board.SetOrigin(4100, -1);
  int x = 0, y = 0;
  board.GetOrigin(&x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4095);

  // Channel 1 does nothing on this board.
  board.SetOrigin1(9, 9);
  board.SetKeyLevel1(3);
  // The plain GetOrigin that follows reads channel 0 again: still 4, so setting the origin of
  // channel 1 to 9 did not leak into it. The key level likewise stays at 255 in spite of the 3.
  board.GetOrigin1(&x, &y);
  board.GetOrigin(&x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(m.output().GetKeyLevel(), 255u);
  CBoardChannel one(1, &board);
  EXPECT_EQ(one.canvas(), nullptr);
  one.FillRect(0, 0, 10, 10, 0xFFFFFFFF);  // no canvas: nothing written
  EXPECT_EQ(canvas[0], 0u);

  CBoardChannel zero(0, &board);
  // The 2 x 2 block starts one pixel before the corner and wraps both ways, so it lands on the
  // four corners of the canvas. The two checked here lie diagonally opposite.
  zero.FillRect(-1, -1, 2, 2, 7);
  EXPECT_EQ(canvas[canvasIndex(4095, 4095)], 7u);
  EXPECT_EQ(canvas[canvasIndex(0, 0)], 7u);

  // Close takes the canvas away, so every check through the pointer fetched earlier has to come
  // before this line.
  board.Close();
  EXPECT_EQ(board.IsOpen(), 0);
  EXPECT_EQ(board.GetCanvas(0), nullptr);
}

// The level is unsigned, so -1 arrives as the largest value and is clamped to 255, not to 0.
// Values from 0 to 255 pass unchanged.
TEST(HdExtremeBoard, KeyLevelIsTakenUnsignedAndClamped) {
  test::ManualBoard m;
  for (auto [given, sent] : {std::pair{0u, 0u}, {200u, 200u}, {255u, 255u}, {256u, 255u},
                             {static_cast<unsigned>(-1), 255u}}) {
    m.board->SetKeyLevel(given);
    EXPECT_EQ(m.output().GetKeyLevel(), sent) << given;
  }
}

TEST(HdExtremeBoard, ConfigureGoesToTheInstalledHandler) {
  test::ManualBoard m;
  // Without a handler the answer is 0. The 1 further down shows that the installed handler was
  // given this board and that its result is handed back.
  EXPECT_EQ(m.board->Configure(), 0);
  m.board->setConfigureHandler([](IF_HDExtreme& board) { return board.config().keying == kKeyingExternal ? 1 : 0; });
  EXPECT_EQ(m.board->Configure(), 1);
}

// The board as the program makes it, with "board.ini" in a temporary settings folder and the
// DeckLink devices given by the test.
struct FileBoard {
  // Members are built before this body runs, so the temporary home already exists when the folder
  // roots are read from the environment. The settings folder is made here so that a test can save
  // into it before opening a board.
  explicit FileBoard(std::vector<DeckLinkDevice> devices = {}) {
    qunsetenv("DISPLAY");  // no preview window
    qunsetenv("WAYLAND_DISPLAY");
    SetFolderRoots(folderRootsFromEnvironment());
    makeBaseFolder(GetSettingsFolder());
    // The lambda holds this object's address to count its calls, so a FileBoard must stay where it
    // was built. The device list is copied into it.
    setup.findDevices = [this, devices] {
      ++probes;
      return devices;
    };
  }
  // The board takes its settings while it is being constructed, so a test must save the file and
  // adjust setup before calling this.
  IF_HDExtreme& open() {
    board = std::make_unique<IF_HDExtreme>(setup);
    return *board;
  }

  test::TempHome home;
  BoardSetup setup;
  int probes = 0;
  // Declared last and therefore destroyed first, while the setup and the temporary home it was
  // built with still exist.
  std::unique_ptr<IF_HDExtreme> board;
};

TEST(HdExtremeBoard, WithoutADeviceTheSoftwareOutputPlaysAndTheProgramSaysSo) {
  FileBoard f;
  IF_HDExtreme& board = f.open();
  EXPECT_EQ(board.IsOpen(), 1);
  EXPECT_EQ(f.probes, 1);
  EXPECT_EQ(board.GetPlayoutDevice()->outputKind(), OutputKind::Software);
  EXPECT_EQ(board.outputNotice(), OutputNotice::NoDevice);
  EXPECT_EQ(outputNoticeText(OutputNotice::NoDevice),
            QStringLiteral("No DeckLink device found: playing to the software output."));
  board.Close();

  // Close wrote the record and the output choice.
  stBoardConfig config;
  OutputSettings output;
  // Called without a path, it reads the same settings file that the board used.
  LoadBoardConfig(&config, &output);
  EXPECT_EQ(config.width, 1920);
  EXPECT_EQ(config.duration, 333667);
  // No mode was stored at the start, so the name of the mode that played has been filled in. The
  // choice stays Automatic: falling back to software is not saved as a wish for software, and the
  // next start looks for a device again.
  EXPECT_EQ(output.mode, "1080i5994");
  EXPECT_EQ(output.choice, OutputChoice::Automatic);
}

TEST(HdExtremeBoard, TheOutputWindowIsFedWhenTheSettingAsksAndKeepsItsPlace) {
  struct Window : FrameConsumer {
    void outputStarted(const VideoMode&) override { ++starts; }
    void consumeFrame(const ArrivedFrame&) override {}
    void outputStopped() override {}
    int starts = 0;
  };
  for (bool wanted : {true, false}) {
    FileBoard f;
    Window window;
    // The window is offered in both rounds, so the saved preview setting alone decides whether it
    // is started.
    f.setup.software.window = &window;
    ASSERT_TRUE(SaveBoardConfig(defaultBoardConfig(), {OutputChoice::Software, "", wanted, "HDMI-2", true}));
    IF_HDExtreme& board = f.open();
    EXPECT_EQ(window.starts, wanted ? 1 : 0) << wanted;
    EXPECT_EQ(board.outputSettings().windowScreen, "HDMI-2");
    // outputSettings gives access to the board's own copy, and a change made there reaches the
    // file when the board closes.
    board.outputSettings().windowFullScreen = false;  // as the window reports a change
    // The window is declared after f and destroyed before it, so the board must be closed while
    // the window still exists.
    board.Close();
    stBoardConfig config;
    OutputSettings output;
    LoadBoardConfig(&config, &output);
    EXPECT_EQ(output.preview, wanted);
    EXPECT_EQ(output.windowScreen, "HDMI-2");
    EXPECT_FALSE(output.windowFullScreen);
  }
}

TEST(HdExtremeBoard, ADeviceThatWillNotStartFallsBackToSoftware) {
  // No vendor runtime here, so a listed device cannot start. Its name is kept, cut to fit.
  FileBoard f({{u"DeckLink Duo 2 (1) with a name far longer than the record holds", 0}});
  IF_HDExtreme& board = f.open();
  EXPECT_EQ(board.outputNotice(), OutputNotice::DeckLinkFailed);
  EXPECT_EQ(board.GetPlayoutDevice()->outputKind(), OutputKind::Software);
  // The field holds 31 units and a terminator, so the cut falls right behind the space after the
  // word name. The device's name is recorded even though the software output plays.
  EXPECT_EQ(boardDeviceName(board.config()), u"DeckLink Duo 2 (1) with a name ");
  EXPECT_EQ(board.config().deviceName[31], u'\0');
}

TEST(HdExtremeBoard, TheSoftwareChoiceLooksForNoDevice) {
  FileBoard f({{u"DeckLink", 0}});
  stBoardConfig config = defaultBoardConfig();
  applyVideoMode(config, *findVideoMode("720p50"));
  ASSERT_TRUE(SaveBoardConfig(config, {OutputChoice::Software, "720p50", false, "", false}));
  IF_HDExtreme& board = f.open();
  // One device is on offer, yet the search is not run at all once software has been chosen.
  EXPECT_EQ(f.probes, 0);
  EXPECT_EQ(board.outputNotice(), OutputNotice::None);
  EXPECT_EQ(board.GetPlayoutDevice()->outputKind(), OutputKind::Software);
  EXPECT_STREQ(board.GetPlayoutDevice()->mode().name, "720p50");
}

TEST(HdExtremeBoard, ARecordOfNoKnownModePlaysTheDefaultAndSaysSoInItsSize) {
  FileBoard f;
  stBoardConfig config = defaultBoardConfig();
  // With no stored mode name the record alone has to pick the mode, and no mode measures 1000 x
  // 700.
  config.width = 1000;
  config.height = 700;
  ASSERT_TRUE(SaveBoardConfig(config, {OutputChoice::Software, "", false, "", false}));
  IF_HDExtreme& board = f.open();
  BoardSize size;
  board.GetOutputSize(&size, 0);
  EXPECT_EQ(size, (BoardSize{1920, 1080}));  // the size that plays, so pages render at it
  EXPECT_STREQ(board.GetPlayoutDevice()->mode().name, "1080i5994");
}

TEST(HdExtremeBoard, NoOutputAtAllLeavesTheBoardOpenAndWaitsFree) {
  // An output that always refuses to start, to reach the state in which the board has nothing to
  // play to.
  class Refusing : public ManualSink {
   public:
    bool start(const VideoMode&, const stBoardConfig&, FrameSource&, std::string* error) override {
      *error = "refused";
      return false;
    }
  };
  BoardSetup setup;
  setup.sink = std::make_shared<Refusing>();
  setup.config = defaultBoardConfig();
  IF_HDExtreme board(setup);
  EXPECT_EQ(board.IsOpen(), 1);
  EXPECT_EQ(board.outputNotice(), OutputNotice::NoOutput);
  // With no output running, no frame would ever come to end a wait. This call and WaitFrame must
  // return by themselves, or the test hangs.
  board.WaitVSync();  // at once
  board.Clear();
  board.WaitFrame();
}

}  // namespace
}  // namespace orvella
