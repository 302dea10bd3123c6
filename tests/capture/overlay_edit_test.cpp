// The region overlay while a kept selection is edited: when editing starts, what the overlay
// shows against what is saved, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/texts.h"
#include "capture/region_capture.h"
#include "platform/input.h"
#include "fakes/pattern_picture.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_text_painter.h"
#include "fakes/refused_allocation.h"
#include "fakes/scripted_overlay_window.h"

namespace capzelt {
namespace {

using Button = RegionOverlay::Button;
using State = RegionOverlay::State;

constexpr int kReturn = platform::kReturnKey, kEscape = platform::kEscapeKey,
              kRight = platform::kRightKey, kDown = platform::kDownKey;

using test::PixelOf;

// A frozen screen big enough for the toolbar beside a selection.
Bitmap Pattern(int w = 640, int h = 480) { return test::PatternPicture(w, h); }

struct EditTest : ::testing::Test {
  test::FakeTextPainter text;
  RegionOverlay overlay{Pattern()};

  // Drags a selection from (x0, y0) to (x1, y1) and releases it, Ctrl held or not.
  State Select(int x0, int y0, int x1, int y1, bool ctrl = false) {
    overlay.MouseMove(x0, y0);
    overlay.MouseDown(Button::Left, x0, y0);
    overlay.MouseMove(x1, y1);
    overlay.Modifiers(false, ctrl);
    return overlay.MouseUp(Button::Left, x1, y1);
  }
  // The shapes drawn so far, as the user drew them in the first colour and the middle width.
  std::vector<markup::Shape> drawn;
  void Draw(char tool, int x0, int y0, int x1, int y1) {
    overlay.Key(tool, false, false);
    overlay.MouseDown(Button::Left, x0, y0);
    overlay.MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    overlay.MouseMove(x1, y1);
    overlay.MouseUp(Button::Left, x1, y1);
    overlay.Key(tool, false, false);  // back to adjusting
    const markup::Tool kinds[] = {markup::Tool::Rectangle, markup::Tool::Arrow,
                                  markup::Tool::Cover, markup::Tool::Pen};
    const markup::Tool kind = kinds[std::string("RABP").find(tool)];
    std::vector<Point> points = {{x0, y0}, {x1, y1}};
    if (kind == markup::Tool::Pen) points.insert(points.begin() + 1, {(x0 + x1) / 2, (y0 + y1) / 2});
    drawn.push_back(markup::MakeShape(kind, points, 0xFF0000, 4));
  }
  // What is saved is the frozen screen with every shape drawn on it at once (the overlay drew
  // them piece by piece, as each change came); outside the selection and clear of the frame and
  // handles, the overlay shows the darkened screen.
  void ExpectShownAsSaved(const Rect& selection, const Bitmap& saved) {
    const Bitmap& shown = overlay.Display();
    ASSERT_EQ(saved.width, selection.Width());
    ASSERT_EQ(saved.height, selection.Height());
    const Bitmap frozen = Pattern();
    Bitmap whole = frozen;
    markup::ShapeRenderer renderer(text);
    renderer.Draw(whole, {0, 0}, selection, drawn);
    for (int y = 0; y < saved.height; ++y)
      for (int x = 0; x < saved.width; ++x)
        ASSERT_EQ(PixelOf(whole, selection.left + x, selection.top + y), PixelOf(saved, x, y))
            << x << "," << y;
    const Rect clear = selection.Inflate(20);
    for (int y = 0; y < shown.height; y += 3)
      for (int x = 0; x < shown.width; x += 3) {
        if (clear.Contains(x, y)) continue;
        const uint8_t* f = frozen.Row(y) + 4 * x;
        const uint32_t dark = uint32_t(std::max(f[2] - 64, 0)) << 16 |
                              uint32_t(std::max(f[1] - 64, 0)) << 8 | uint32_t(std::max(f[0] - 64, 0));
        ASSERT_EQ(PixelOf(shown, x, y), dark) << x << "," << y;
      }
  }
};

TEST_F(EditTest, WhichReleasesKeepTheSelection) {
  struct Case {
    bool always, ctrl;
    int x1;  // the drag's end; 100 is where it started: an empty selection
    State after;
  } cases[] = {
      {false, false, 300, State::Selected},  {false, true, 300, State::Editing},
      {true, false, 300, State::Editing},    {true, true, 300, State::Editing},
      {true, false, 100, State::Cancelled},  {false, true, 100, State::Cancelled},
  };
  for (const Case& c : cases) {
    RegionOverlay o(Pattern());
    o.AllowEditing(c.always, {}, text);
    o.MouseDown(Button::Left, 100, 100);
    o.MouseMove(c.x1, c.x1 == 100 ? 100 : 200);
    o.Modifiers(false, c.ctrl);
    EXPECT_EQ(o.MouseUp(Button::Left, c.x1, 200), c.after) << c.always << c.ctrl << c.x1;
  }
  // Without a renderer (editing never allowed) Ctrl changes nothing.
  RegionOverlay plain(Pattern());
  plain.MouseDown(Button::Left, 100, 100);
  plain.MouseMove(300, 200);
  plain.Modifiers(false, true);
  EXPECT_EQ(plain.MouseUp(Button::Left, 300, 200), State::Selected);
}

TEST_F(EditTest, TheSavedPictureIsWhatTheOverlayShowsWithTheShapes) {
  overlay.AllowEditing(true, {}, text);
  ASSERT_EQ(Select(100, 80, 400, 280), State::Editing);
  Draw('R', 120, 100, 250, 200);
  Draw('A', 380, 260, 300, 150);
  Draw('B', 150, 220, 200, 270);  // cover: every pixel of the box the colour, red first
  Draw('P', 390, 90, 300, 120);
  ASSERT_EQ(overlay.Key(kReturn, false, false), State::Selected);
  const Bitmap saved = overlay.Picture();
  ExpectShownAsSaved({100, 80, 400, 280}, saved);
  for (int y = 220 - 80; y <= 270 - 80; ++y)
    for (int x = 150 - 100; x <= 200 - 100; ++x) ASSERT_EQ(PixelOf(saved, x, y), 0xFF0000u);
  // The rectangle's stroke is red; its inside is the screen as it was.
  EXPECT_EQ(PixelOf(saved, 120 - 100, 150 - 80), 0xFF0000u);
  const Bitmap frozen = Pattern();
  EXPECT_EQ(PixelOf(saved, 180 - 100, 150 - 80), PixelOf(frozen, 180, 150));
}

TEST_F(EditTest, AMovedSelectionLeavesTheShapesWhereTheyWereDrawn) {
  overlay.AllowEditing(true, {}, text);
  ASSERT_EQ(Select(100, 80, 300, 240), State::Editing);
  Draw('B', 110, 90, 140, 120);
  // Ten pixels right, then the bottom edge five down, then one more to the right.
  overlay.Key(kRight, true, false);
  overlay.Key(kDown, false, true);
  for (int i = 0; i < 5; ++i) overlay.Key(kDown, false, true);
  overlay.Key(kRight, false, false);
  const Rect moved{111, 80, 311, 246};
  ASSERT_EQ(overlay.Key('S', false, true), State::Selected);
  ASSERT_EQ(overlay.Selection(), moved);
  const Bitmap saved = overlay.Picture();
  ExpectShownAsSaved(moved, saved);
  EXPECT_EQ(PixelOf(saved, 0, 20), 0xFF0000u) << "the cover stays at x 110..140 of the screen";
  EXPECT_EQ(PixelOf(saved, 140 - 111, 20), 0xFF0000u);
  EXPECT_NE(PixelOf(saved, 141 - 111, 20), 0xFF0000u);
}

TEST_F(EditTest, UndoTakesTheLastShapeOffThePicture) {
  overlay.AllowEditing(true, {}, text);
  Select(100, 80, 300, 240);
  Draw('B', 110, 90, 140, 120);
  Draw('B', 200, 150, 250, 200);
  overlay.Key('Z', false, true);
  drawn.pop_back();
  ASSERT_EQ(overlay.Key(kReturn, false, false), State::Selected);
  const Bitmap saved = overlay.Picture();
  EXPECT_EQ(PixelOf(saved, 20, 20), 0xFF0000u);
  EXPECT_EQ(PixelOf(saved, 120, 90), PixelOf(Pattern(), 220, 170));
  ExpectShownAsSaved({100, 80, 300, 240}, saved);
}

TEST_F(EditTest, TextIsDrawnWhereTheUserClicked) {
  overlay.AllowEditing(true, {}, text);
  Select(100, 80, 300, 240);
  overlay.Key('T', false, false);
  overlay.MouseDown(Button::Left, 150, 100);
  overlay.MouseUp(Button::Left, 150, 100);
  const std::optional<TextRequest> at = overlay.TakeTextRequest();
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->at.x, 150);
  EXPECT_EQ(at->at.y, 100);
  EXPECT_EQ(at->room, (Rect{150, 100, 300, 240})) << "to the selection's edges";
  EXPECT_EQ(at->height, 24);
  EXPECT_EQ(at->colour, 0xFF0000u);
  EXPECT_FALSE(overlay.TakeTextRequest().has_value()) << "asked once";
  overlay.FinishText("ab");
  markup::Shape typed = markup::MakeShape(markup::Tool::Text, {{150, 100}}, 0xFF0000, 4);
  typed.text = "ab";
  typed.fontHeight = 24;
  drawn.push_back(typed);
  ASSERT_EQ(overlay.Key(kReturn, false, false), State::Selected);
  const Bitmap saved = overlay.Picture();
  EXPECT_EQ(PixelOf(saved, 51, 21), 0xFF0000u) << "the first letter's block";
  ExpectShownAsSaved({100, 80, 300, 240}, saved);
}

// Pinned: the edited picture, shapes and all. Read: the text the screen shows, without them.
TEST_F(EditTest, PinAndReadTextCloseByKeyOrButtonWithTheirPictures) {
  const Bitmap frozen = Pattern();
  const struct {
    const char* name;
    int key;
    bool ctrl;
    markup::Command button;
    State closed;
    uint32_t coverPixel;  // at (25, 25) of the picture, inside the cover box
  } cases[] = {
      {"pin", 'T', true, markup::Command::Pin, State::Pinned, 0xFF0000u},
      {"read", 'O', false, markup::Command::ReadText, State::TextRead, PixelOf(frozen, 125, 105)},
  };
  for (const auto& c : cases)
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::string(c.name) + (way ? " by its button" : " by its key"));
      RegionOverlay o(Pattern());
      o.AllowEditing(true, {}, text);
      o.MouseDown(Button::Left, 100, 80);
      o.MouseMove(300, 240);
      ASSERT_EQ(o.MouseUp(Button::Left, 300, 240), State::Editing);
      o.Key('B', false, false);  // a cover box, red
      o.MouseDown(Button::Left, 110, 90);
      o.MouseMove(140, 120);
      o.MouseUp(Button::Left, 140, 120);
      o.Key('B', false, false);
      const Rect b = o.ToolbarButtons()[int(c.button)].area;
      const State s = way == 0 ? o.Key(c.key, false, c.ctrl)
                               : o.MouseDown(Button::Left, (b.left + b.right) / 2,
                                             (b.top + b.bottom) / 2);
      ASSERT_EQ(s, c.closed);
      EXPECT_TRUE(o.Closed());
      EXPECT_EQ(o.Selection(), (Rect{100, 80, 300, 240}));
      const Bitmap picture = o.Picture();
      ASSERT_EQ(picture.width, 200);
      ASSERT_EQ(picture.height, 160);
      EXPECT_EQ(PixelOf(picture, 25, 25), c.coverPixel);
      EXPECT_EQ(PixelOf(picture, 150, 100), PixelOf(frozen, 250, 180));
      EXPECT_EQ(o.Key(kEscape, false, false), c.closed) << "closed: later keys change nothing";
    }
}

TEST_F(EditTest, EscAndTheRightButtonCancel) {
  for (int way = 0; way < 2; ++way) {
    RegionOverlay o(Pattern());
    o.AllowEditing(true, {}, text);
    o.MouseDown(Button::Left, 100, 100);
    o.MouseMove(200, 200);
    ASSERT_EQ(o.MouseUp(Button::Left, 200, 200), State::Editing);
    const State s = way == 0 ? o.Key(kEscape, false, false) : o.MouseDown(Button::Right, 150, 150);
    EXPECT_EQ(s, State::Cancelled) << way;
  }
}

// Lost input: a capture taken away mid-stroke, parts of a wheel notch and several at once, a
// tool key held down.
TEST_F(EditTest, LostCaptureWheelTurnsAndHeldKeys) {
  overlay.AllowEditing(true, {}, text);
  ASSERT_EQ(Select(100, 80, 400, 280), State::Editing);
  overlay.Key('R');
  overlay.MouseDown(Button::Left, 120, 100);
  overlay.MouseMove(200, 180);
  overlay.CaptureLost();  // the rectangle ends at (200, 180)
  overlay.MouseUp(Button::Left, 600, 470);
  overlay.Key('R');
  overlay.Key('R', false, false, true);  // held down: still one press, the tool stays off
  for (int i = 0; i < 3; ++i) overlay.Wheel(40, false);  // a touchpad: one notch in three
  EXPECT_EQ(overlay.EditStyle().width, 2);
  overlay.Wheel(-240, false);  // two notches in one message
  EXPECT_EQ(overlay.EditStyle().width, 0);
  overlay.MouseDown(Button::Left, 300, 250);  // with no tool: moves the selection
  overlay.MouseMove(310, 250);
  overlay.MouseUp(Button::Left, 310, 250);
  ASSERT_EQ(overlay.Key(kReturn), State::Selected);
  EXPECT_EQ(overlay.Selection(), (Rect{110, 80, 410, 280}));
  const Bitmap saved = overlay.Picture();
  EXPECT_EQ(PixelOf(saved, 200 - 110, 140 - 80), 0xFF0000u) << "the rectangle's right side";
}

TEST_F(EditTest, APictureTooBigForTheMemoryAtTheEndIsTheRegionsBalloon) {
  for (const bool kept : {false, true}) {
    struct : test::RegionFixture {
      void TestBody() override {}
    } capture;
    if (kept) capture.profile.files[capture.temp.path() + "Capzelt.ini"] += "[Region]\nEdit=1\n";
    std::optional<test::RefuseAllocationsAbove> refused;
    capture.window.script = [&](RegionOverlay& o) {
      o.MouseDown(Button::Left, 10, 10);
      o.MouseMove(40, 40);
      // From the end on the selection's picture does not fit.
      if (!kept) refused.emplace(30 * 30 * 4 - 1);
      o.MouseUp(Button::Left, 40, 40);
      if (kept) refused.emplace(30 * 30 * 4 - 1), o.Key(kReturn);
    };
    capture.Capture();
    refused.reset();
    EXPECT_EQ(capture.window.errorBoxes, 0) << kept;
    EXPECT_EQ(capture.notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed})
        << kept;
    EXPECT_FALSE(capture.AnyFile());
  }
}

// The whole capture: copy puts the picture on the clipboard only, and the style chosen stays
// for the next capture.
struct EditCaptureTest : test::RegionFixture {
  void EditAlways() { profile.files[temp.path() + "Capzelt.ini"] += "[Region]\nEdit=1\n"; }
};

TEST_F(EditCaptureTest, CopyPutsThePictureOnTheClipboardOnlyAndTheStyleStays) {
  EditAlways();
  profile.files[temp.path() + "Capzelt.ini"] += "[Notify]\nSaved=1\n";
  window.script = [](RegionOverlay& o) {
    o.MouseDown(Button::Left, 10, 10);
    o.MouseMove(14, 13);
    ASSERT_EQ(o.MouseUp(Button::Left, 14, 13), State::Editing);
    o.Wheel(120, false);   // the widest line
    o.Wheel(-120, true);   // the last colour
    ASSERT_EQ(o.Key('C', false, true), State::Copied);
  };
  Capture({});
  ASSERT_EQ(clipboard.pictures.size(), 1u);
  const Bitmap& copy = clipboard.pictures[0];
  ASSERT_EQ(copy.width, 4);
  ASSERT_EQ(copy.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = copy.Row(y) + 4 * x;
      EXPECT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), test::FakeScreenPixel(10 + x, 10 + y));
    }
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(choices.style.width, 2);
  EXPECT_EQ(choices.style.colour, markup::kColourCount - 1);

  window.script = [](RegionOverlay& o) {
    o.MouseDown(Button::Left, 10, 10);
    o.MouseMove(14, 13);
    o.MouseUp(Button::Left, 14, 13);
    EXPECT_EQ(o.EditStyle().width, 2);
    EXPECT_EQ(o.EditStyle().colour, markup::kColourCount - 1);
    o.Key(kReturn, false, false);
  };
  Capture({});
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  EXPECT_EQ(bmp.width, 4);
  EXPECT_EQ(clipboard.pictures.size(), 1u) << "a saved picture goes to the clipboard only when asked";
}

TEST_F(EditCaptureTest, ASelectionToReadGoesToTheReaderWithItsPlace) {
  EditAlways();
  window.script = [](RegionOverlay& o) {
    o.MouseDown(Button::Left, 10, 10);
    o.MouseMove(30, 14);
    ASSERT_EQ(o.MouseUp(Button::Left, 30, 14), State::Editing);
    ASSERT_EQ(o.Key('O', false, false), State::TextRead);
  };
  Capture({});
  ASSERT_EQ(reader.read.size(), 1u);
  EXPECT_EQ(reader.read[0].at, (Rect{10, 10, 30, 14}));
  EXPECT_EQ(reader.read[0].picture.width, 20);
  EXPECT_TRUE(pins.pins.empty());
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(clipboard.pictures.empty());
}

// A pinned selection goes to the window with its place on the virtual screen (here the overlay
// covers a monitor left of the primary too), and nothing is saved, copied or told.
TEST_F(EditCaptureTest, APinnedSelectionGoesToTheWindowWhereItWasSelected) {
  EditAlways();
  profile.files[temp.path() + "Capzelt.ini"] += "[Capture]\nMonitors=2\n[Notify]\nSaved=1\n";
  screen.monitors.push_back({{-64, 0, 0, 48}, {-64, 0, 0, 48}, 96, false});
  window.script = [](RegionOverlay& o) {
    o.MouseDown(Button::Left, 60, 10);  // 4 pixels left of the primary
    o.MouseMove(70, 13);
    ASSERT_EQ(o.MouseUp(Button::Left, 70, 13), State::Editing);
    ASSERT_EQ(o.Key('T', false, true), State::Pinned);
  };
  Capture({});
  ASSERT_EQ(pins.pins.size(), 1u);
  EXPECT_EQ(pins.pins[0].at, (Rect{-4, 10, 6, 13}));
  const Bitmap& pinned = pins.pins[0].picture;
  ASSERT_EQ(pinned.width, 10);
  ASSERT_EQ(pinned.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t* p = pinned.Row(y) + 4 * x;
      EXPECT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), test::FakeScreenPixel(-4 + x, 10 + y))
          << x << "," << y;
    }
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(clipboard.pictures.empty());
  EXPECT_TRUE(notifier.balloons.empty());
}

// L (or the toolbar's button) hands the selection's rectangle on the virtual screen to the long
// capture, without the shapes; a cancelled one saves and tells nothing.
TEST_F(EditCaptureTest, ALongCaptureWatchesTheSelectionsRectangle) {
  EditAlways();
  profile.files[temp.path() + "Capzelt.ini"] += "[Capture]\nMonitors=2\n";
  screen.monitors.push_back({{-64, 0, 0, 48}, {-64, 0, 0, 48}, 96, false});
  for (int way = 0; way < 2; ++way) {
    window.script = [way](RegionOverlay& o) {
      o.MouseDown(Button::Left, 60, 10);
      o.MouseMove(70, 30);
      ASSERT_EQ(o.MouseUp(Button::Left, 70, 30), State::Editing);
      const Rect button = o.ToolbarButtons()[int(markup::Command::Long)].area;
      ASSERT_EQ(way == 0 ? o.Key('L', false, false)
                         : o.MouseDown(Button::Left, (button.left + button.right) / 2,
                                       (button.top + button.bottom) / 2),
                State::Long);
    };
    Capture({});
  }
  EXPECT_EQ(longCapture.watched, (std::vector<Rect>{{-4, 10, 6, 30}, {-4, 10, 6, 30}}));
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(clipboard.pictures.empty());
  EXPECT_TRUE(notifier.balloons.empty());
}

}  // namespace
}  // namespace capzelt
