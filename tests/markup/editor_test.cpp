/*
 * Drives an Editor the way a capture would, with presses, moves, releases, keys and wheel turns,
 * and checks the state and the Reply that come back. Except where the dpi matters, MakeEditor
 * builds a fresh editor on one 1920 x 1080 monitor, so the points in the cases are screen
 * coordinates, not offsets into the selection. A gesture runs press, move, release; Drag packs
 * these together. Toolbar buttons are pressed at the centre of the area the editor reports,
 * because the toolbar follows the selection. The editors share one ShapeRenderer, which works on a
 * fake text painter.
 */
#include "markup/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_text_painter.h"
#include "platform/input.h"

namespace capzelt::markup {
namespace {

std::string Str(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

using Outcome = Editor::Outcome;
using Mods = Editor::Modifiers;
// The first flag is Shift, the second Ctrl.
constexpr Mods kNone{}, kShift{true, false}, kCtrl{false, true}, kCtrlShift{true, true};

const Rect kArea{0, 0, 1920, 1080};
const Rect kSelection{500, 300, 900, 600};

// The painter stands before the renderer because objects in one source file are initialised in
// order of declaration, and the renderer goes on asking the painter while it draws.
test::FakeTextPainter lettering;
ShapeRenderer renderer(lettering);

// The monitor keeps its default dpi. ExpectSelectionRepaint passes 96 to Handles::Bounds, so it
// holds only while that default is 96.
Editor MakeEditor(Style style = {}, Rect selection = kSelection) {
  platform::Monitor m;
  m.area = m.workArea = kArea;
  return Editor(selection, kArea, {m}, style, renderer);
}

// Sends two moves, the midpoint and the end. From 600,400 to 700,450 the first goes to 650,425, so
// a freehand tool sees three different points. With equal ends it is a plain click.
void Drag(Editor& e, Point from, Point to, Mods mods = kNone) {
  e.Press(Editor::Button::Left, from, mods);
  e.Move({(from.x + to.x) / 2, (from.y + to.y) / 2}, mods);
  e.Move(to, mods);
  e.Release(Editor::Button::Left, to, mods);
}

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// One dirty rectangle must hold the whole of `r`. Several that hold it only between them do not
// count; CoveredTogether is for that case.
bool Covers(const std::vector<Rect>& dirty, const Rect& r) {
  for (const Rect& d : dirty)
    if (d.Contains(r)) return true;
  return false;
}

// Every pixel of `r` lies in one of the dirty rectangles or in `except`.
bool CoveredTogether(const std::vector<Rect>& dirty, const Rect& r, const Rect& except = {}) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      // With the default, empty `except` no pixel is skipped.
      if (except.Contains(x, y)) continue;
      // Testing pixel by pixel lets `r` be split over several dirty rectangles in whatever way.
      if (!Covers(dirty, {x, y, x + 1, y + 1})) return false;
    }
  return true;
}

// A change of the selection repaints what changed around it and nothing of what stays inside
// both the old and the new selection.
void ExpectSelectionRepaint(const Editor::Reply& r, const Rect& before, const Rect& after) {
  // The overlap of both selections. Moving 500,300,900,600 by 3,2 keeps 503,302,900,600, so only
  // thin strips and the handles around them may be repainted.
  const Rect kept = before.Intersect(after);
  // Handles lie outside the selection, so the bounds that include them are what must be covered,
  // both at the old place to erase them and at the new one to draw them.
  EXPECT_TRUE(CoveredTogether(r.dirty, Handles::Bounds(before, 96), kept));
  EXPECT_TRUE(CoveredTogether(r.dirty, Handles::Bounds(after, 96), kept));
  for (const Rect& d : r.dirty) EXPECT_TRUE(d.Intersect(kept).Empty()) << Str(d);
}

TEST(Editor, PressDragReleaseDrawsARectangleInTheChosenColourAndWidth) {
  // Style holds indices, not values: colour 2 and width 2, looked up in kColours and kWidths
  // below.
  Editor e = MakeEditor({2, 2});
  e.Key('R', kNone);
  ASSERT_EQ(e.tool(), Tool::Rectangle);
  e.Press(Editor::Button::Left, {600, 400}, kNone);
  ASSERT_NE(e.Drawing(), nullptr);
  const Editor::Reply moved = e.Move({700, 450}, kNone);
  // The shape in progress is repainted where it was and where it is, inside the selection.
  ASSERT_FALSE(moved.dirty.empty());
  for (const Rect& d : moved.dirty) EXPECT_TRUE(kSelection.Contains(d)) << Str(d);
  // The end points are pixels that belong to the shape, while a Rect leaves out its right and
  // bottom, hence 701 and 451 for a drag that ends at 700,450.
  EXPECT_TRUE(Covers(moved.dirty, {600, 400, 701, 451}));
  e.Release(Editor::Button::Left, {700, 450}, kNone);
  EXPECT_EQ(e.Drawing(), nullptr);
  ASSERT_EQ(e.history().size(), 1u);
  const Shape& s = e.history()[0];
  EXPECT_EQ(s.tool, Tool::Rectangle);
  EXPECT_EQ(s.points[0].x, 600);
  EXPECT_EQ(s.points[1].x, 700);
  EXPECT_EQ(s.points[1].y, 450);
  EXPECT_EQ(s.colour, kColours[2]);
  EXPECT_EQ(s.width, kWidths[2]);
  EXPECT_EQ(e.selection(), kSelection);  // drawing does not move the selection

  // A click without a drag leaves no shape; Shift keeps it square.
  e.Press(Editor::Button::Left, {650, 350}, kNone);
  e.Release(Editor::Button::Left, {650, 350}, kNone);
  EXPECT_EQ(e.history().size(), 1u);
  Drag(e, {600, 400}, {640, 420}, kShift);
  ASSERT_EQ(e.history().size(), 2u);
  // The drag goes 40 across and 20 down. Shift takes the larger distance for both, so the lower
  // corner is at 400 + 40 = 440 instead of 420.
  EXPECT_EQ(e.history()[1].points[1].y, 440);
}

TEST(Editor, EachToolTakesItsPointsFromTheGesture) {
  const struct {
    int key;
    Tool tool;
    Mods mods;
    size_t points;
    // Where the last point must lie. With Shift the arrow's 100,50 is about 26.6° steep, past the
    // 22.5° halfway mark, so it snaps to 45°; each side gets (100 + 50) / 2 = 75, which gives
    // 675,475.
    Point last;
  } cases[] = {{'E', Tool::Ellipse, kNone, 2, {700, 450}},
               {'A', Tool::Arrow, kShift, 2, {675, 475}},  // 45°
               {'B', Tool::Cover, kNone, 2, {700, 450}},
               {'P', Tool::Pen, kNone, 3, {700, 450}},      // the press, the middle, the end
               {'M', Tool::Marker, kNone, 3, {700, 450}},
               {'N', Tool::Step, kNone, 1, {600, 400}}};   // on the press
  for (const auto& c : cases) {
    // A fresh editor per tool keeps the history at exactly one shape.
    Editor e = MakeEditor();
    e.Key(c.key, kNone);
    ASSERT_EQ(e.tool(), c.tool) << c.key;
    Drag(e, {600, 400}, {700, 450}, c.mods);
    ASSERT_EQ(e.history().size(), 1u) << c.key;
    const Shape& s = e.history()[0];
    EXPECT_EQ(s.tool, c.tool) << c.key;
    // For the pen and the marker this also shows that the release, at the same place as the last
    // move, adds no fourth point.
    EXPECT_EQ(s.points.size(), c.points) << c.key;
    EXPECT_EQ(s.points.back().x, c.last.x) << c.key;
    EXPECT_EQ(s.points.back().y, c.last.y) << c.key;
    // The default Style has width index 1.
    EXPECT_EQ(s.width, kWidths[1]) << c.key;
  }
}

TEST(Editor, ToolKeyAgainOrItsButtonAgainGoesBackToAdjusting) {
  Editor e = MakeEditor();
  EXPECT_EQ(e.tool(), Tool::None);
  e.Key('E', kNone);
  EXPECT_EQ(e.tool(), Tool::Ellipse);
  e.Key('P', kNone);
  EXPECT_EQ(e.tool(), Tool::Pen);
  e.Key('P', kNone);
  EXPECT_EQ(e.tool(), Tool::None);

  // A copy taken before the second row appears. The second press uses the same place, so the test
  // also needs the button to stay where it was when the toolbar grows.
  const Rect arrow = e.toolbar().buttons[int(Command::Arrow)].area;
  Editor::Reply r = e.Press(Editor::Button::Left, Centre(arrow), kNone);
  EXPECT_EQ(e.tool(), Tool::Arrow);
  // The area is read after the press, so it already includes the new row.
  EXPECT_TRUE(Covers(r.dirty, e.toolbar().area));  // the second row appeared
  e.Release(Editor::Button::Left, Centre(arrow), kNone);
  e.Press(Editor::Button::Left, Centre(arrow), kNone);
  EXPECT_EQ(e.tool(), Tool::None);
  EXPECT_EQ(e.history().size(), 0u);
}

TEST(Editor, UndoAndRedoByKeysAndButtons) {
  Editor e = MakeEditor();
  e.Key('R', kNone);
  // The shapes start at x = 550, 560 and 570, which tells them apart later.
  for (int i = 0; i < 3; ++i) Drag(e, {550 + 10 * i, 350}, {650, 450});
  ASSERT_EQ(e.history().size(), 3u);
  Editor::Reply r = e.Key('Z', kCtrl);
  EXPECT_EQ(e.history().size(), 2u);
  // One rectangle over the whole selection is expected here, not just the place of the shape that
  // went away.
  EXPECT_TRUE(Covers(r.dirty, kSelection));
  // Toolbar buttons act on the press; no release is needed for the count to change.
  e.Press(Editor::Button::Left, Centre(e.toolbar().buttons[int(Command::Undo)].area), kNone);
  EXPECT_EQ(e.history().size(), 1u);
  e.Key('Y', kCtrl);
  EXPECT_EQ(e.history().size(), 2u);
  // Ctrl+Shift+Z is a second way to redo, beside Ctrl+Y.
  e.Key('Z', kCtrlShift);
  EXPECT_EQ(e.history().size(), 3u);
  e.Key('Z', kCtrl);
  e.Key('Z', kCtrl);
  e.Key('Z', kCtrl);
  EXPECT_TRUE(e.Key('Z', kCtrl).dirty.empty());  // nothing left to take back
  EXPECT_EQ(e.history().size(), 0u);
  e.Press(Editor::Button::Left, Centre(e.toolbar().buttons[int(Command::Redo)].area), kNone);
  EXPECT_EQ(e.history().size(), 1u);
  // Redo after undoing everything starts from the oldest shape, the one begun at x = 550.
  EXPECT_EQ(e.history()[0].points[0].x, 550);
  Drag(e, {700, 500}, {800, 550});  // a new shape: nothing to redo any more
  e.Key('Y', kCtrl);
  // One shape was shown and two were waiting for redo. The drag makes two shown and drops the
  // waiting ones, so Ctrl+Y changes nothing; had they survived, the size would be 3.
  EXPECT_EQ(e.history().size(), 2u);
  EXPECT_EQ(e.history()[1].points[0].x, 700);
}

TEST(Editor, StepsNumberedInOrderTheUndoneNumberComesBack) {
  Editor e = MakeEditor();
  e.Key('N', kNone);
  // A step is set by the press alone, so a drag with equal ends leaves a shape, where a rectangle
  // would be dropped.
  for (int x : {550, 600, 650}) Drag(e, {x, 400}, {x, 400});
  ASSERT_EQ(e.history().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.history()[i].number, i + 1);
  EXPECT_EQ(e.history()[0].width, kWidths[1]);
  e.Key('Z', kCtrl);
  Drag(e, {700, 400}, {700, 400});
  // Undo took number 3 away and the next step gets it again, so the picture never shows 1, 2, 4.
  EXPECT_EQ(e.history()[2].number, 3);
  EXPECT_EQ(e.history()[2].points[0].x, 700);
}

TEST(Editor, FinishingKeysButtonsAndClicks) {
  // `outside` lies clear of both the selection and the toolbar below it.
  const Point inside{700, 450}, outside{100, 100};
  // Each row is one key or one click in a fresh editor. Esc with the arrow tool ends the capture
  // at once rather than dropping the tool first, and a double click saves only while no tool is
  // chosen.
  const struct {
    const char* what;
    Tool tool;
    int key;  // 0: the click below
    Mods mods;
    bool doubleClick, right;
    Point at;
    Outcome want;
  } cases[] = {
      {"Enter", Tool::None, platform::kReturnKey, kNone, false, false, {}, Outcome::Save},
      {"Enter with a tool", Tool::Pen, platform::kReturnKey, kNone, false, false, {}, Outcome::Save},
      {"Ctrl+S", Tool::Rectangle, 'S', kCtrl, false, false, {}, Outcome::Save},
      {"Ctrl+C", Tool::None, 'C', kCtrl, false, false, {}, Outcome::Copy},
      {"Ctrl+T", Tool::Arrow, 'T', kCtrl, false, false, {}, Outcome::Pin},
      {"L", Tool::Pen, 'L', kNone, false, false, {}, Outcome::Long},
      {"O", Tool::Pen, 'O', kNone, false, false, {}, Outcome::ReadText},
      {"Esc", Tool::Arrow, platform::kEscapeKey, kNone, false, false, {}, Outcome::Cancel},
      {"S alone", Tool::None, 'S', kNone, false, false, {}, Outcome::None},
      {"double click inside", Tool::None, 0, kNone, true, false, inside, Outcome::Save},
      {"double click with a tool", Tool::Pen, 0, kNone, true, false, inside, Outcome::None},
      {"double click outside", Tool::None, 0, kNone, true, false, outside, Outcome::None},
      {"right press", Tool::None, 0, kNone, false, true, inside, Outcome::Cancel},
      {"press outside", Tool::None, 0, kNone, false, false, outside, Outcome::None},
      {"press outside with a tool", Tool::Rectangle, 0, kNone, false, false, outside, Outcome::None},
  };
  for (const auto& c : cases) {
    Editor e = MakeEditor();
    // A new editor starts without a tool, so Tool::None needs no press. Otherwise the tool's
    // toolbar button is used, found through CommandOf.
    if (c.tool != Tool::None)
      e.Press(Editor::Button::Left,
              Centre(e.toolbar().buttons[int(CommandOf(c.tool))].area), kNone);
    ASSERT_EQ(e.tool(), c.tool) << c.what;
    Editor::Reply r;
    // A key takes precedence, then the double click, then a single press; the rows fill in only
    // the fields their branch reads.
    if (c.key)
      r = e.Key(c.key, c.mods);
    else if (c.doubleClick)
      r = e.DoubleClick(c.at);
    else
      r = e.Press(c.right ? Editor::Button::Right : Editor::Button::Left, c.at, kNone);
    EXPECT_EQ(r.outcome, c.want) << c.what;
    // Key rows are left out because their `at` is not set, and a right press because it has
    // already cancelled.
    if (!c.key && !c.right) {  // and what follows the click neither draws nor moves
      e.Move({c.at.x + 30, c.at.y + 30}, kNone);
      e.Release(Editor::Button::Left, {c.at.x + 30, c.at.y + 30}, kNone);
      EXPECT_EQ(e.selection(), kSelection) << c.what;
      EXPECT_EQ(e.history().size(), 0u) << c.what;
    }
  }
  // The toolbar's own buttons.
  const struct {
    Command command;
    Outcome want;
  } buttons[] = {{Command::Save, Outcome::Save}, {Command::Copy, Outcome::Copy},
                 {Command::Pin, Outcome::Pin}, {Command::Long, Outcome::Long},
                 {Command::Cancel, Outcome::Cancel}};
  // Commands serve as indices into the toolbar's buttons, so the order of Command and that of the
  // buttons must agree.
  for (const auto& b : buttons) {
    Editor e = MakeEditor();
    EXPECT_EQ(e.Press(Editor::Button::Left, Centre(e.toolbar().buttons[int(b.command)].area),
                      kNone)
                  .outcome,
              b.want)
        << int(b.command);
  }
}

TEST(Editor, HandleDragResizesWithTheMagnifierAndRepaintsOldAndNewPlaces) {
  Editor e = MakeEditor();
  const Rect oldToolbar = e.toolbar().area;
  // The press is 3 pixels right of and below the corner at 900,600. The drag works with the
  // distance from the press, so the corner keeps that offset: the pointer at 953,653 puts it at
  // 950,650.
  e.Press(Editor::Button::Left, {903, 603}, kNone);  // the bottom right handle
  EXPECT_TRUE(e.DraggingHandle());
  EXPECT_EQ(e.CursorAt({903, 603}), Cursor::SizeNWSE);
  const Editor::Reply r = e.Move({953, 653}, kNone);
  EXPECT_EQ(Str(e.selection()), "500,300,950,650");
  ExpectSelectionRepaint(r, kSelection, e.selection());
  // The toolbar moves with the selection, so its old place has to be cleared and its new one
  // drawn.
  EXPECT_TRUE(Covers(r.dirty, oldToolbar));
  EXPECT_TRUE(Covers(r.dirty, e.toolbar().area));
  EXPECT_EQ(e.toolbar().area.top, 650 + 11);  // the toolbar follows
  // Across the left side, then the top: the pointer holds the bottom left, then the top left.
  e.Move({403, 653}, kNone);
  // The pointer is now 500 left of the press: the right side goes to 900 - 500 = 400, past the
  // left side at 500, and the two swap roles.
  EXPECT_EQ(Str(e.selection()), "400,300,500,650");
  // During a handle drag the cursor is that of the handle held, whatever point is asked about; 0,0
  // is far from the selection.
  EXPECT_EQ(e.CursorAt({0, 0}), Cursor::SizeNESW);
  e.Move({403, 253}, kNone);
  // Vertically the bottom side is at 600 - 350 = 250, above the top at 300, so the rectangle spans
  // 250 to 300.
  EXPECT_EQ(Str(e.selection()), "400,250,500,300");
  EXPECT_EQ(e.CursorAt({0, 0}), Cursor::SizeNWSE);
  e.Release(Editor::Button::Left, {403, 253}, kNone);
  EXPECT_FALSE(e.DraggingHandle());
  // With a tool chosen the handles still resize.
  e.Key('R', kNone);
  Drag(e, {450, 305}, {450, 230});  // the bottom handle, 5 below the selection, up past the top
  // The bottom side moves by 230 - 305 = -75, from 300 to 225, and the old top at 250 becomes the
  // bottom.
  EXPECT_EQ(Str(e.selection()), "400,225,500,250");
  // The handle won over the rectangle tool, so the drag drew nothing.
  EXPECT_EQ(e.history().size(), 0u);
}

TEST(Editor, DragInsideMovesTheSelectionInsideTheAreaShapesStayPut) {
  Editor e = MakeEditor();
  e.Key('N', kNone);
  Drag(e, {600, 400}, {600, 400});
  // The same key again drops the tool; with it still chosen, the press below would set a second
  // step instead of moving the selection.
  e.Key('N', kNone);
  EXPECT_EQ(e.CursorAt({600, 400}), Cursor::Move);
  e.Press(Editor::Button::Left, {600, 400}, kNone);
  ExpectSelectionRepaint(e.Move({603, 402}, kNone), kSelection, {503, 302, 903, 602});
  e.Move({650, 380}, kNone);
  e.Release(Editor::Button::Left, {650, 380}, kNone);
  // Measured from the press at 600,400, not from the previous move: 50 right and 20 up.
  EXPECT_EQ(Str(e.selection()), "550,280,950,580");
  Drag(e, {600, 400}, {-2000, 5000});
  // The size of 400 x 300 is kept and the rectangle stops at the left and bottom of the area: 0 to
  // 400 across, 1080 - 300 = 780 to 1080 down.
  EXPECT_EQ(Str(e.selection()), "0,780,400,1080");
  EXPECT_EQ(e.history()[0].points[0].x, 600);  // on the screen where it was drawn
}

TEST(Editor, ArrowKeysMoveOrSizeTheSelectionWhileNoButtonIsHeld) {
  Editor e = MakeEditor();
  e.Key(platform::kLeftKey, kNone);
  EXPECT_EQ(Str(e.selection()), "499,300,899,600");
  // Shift makes the step 10 pixels instead of 1.
  e.Key(platform::kDownKey, kShift);
  EXPECT_EQ(Str(e.selection()), "499,310,899,610");
  // Ctrl leaves the left and top alone and moves the right or bottom side.
  e.Key(platform::kRightKey, kCtrl);
  EXPECT_EQ(Str(e.selection()), "499,310,900,610");
  e.Key(platform::kUpKey, kCtrlShift);
  EXPECT_EQ(Str(e.selection()), "499,310,900,600");
  e.Press(Editor::Button::Left, {600, 400}, kNone);  // moving: the overlay steps the pointer
  EXPECT_TRUE(e.Key(platform::kLeftKey, kNone).dirty.empty());
  EXPECT_EQ(Str(e.selection()), "499,310,900,600");
}

TEST(Editor, TextStartsAtThePressTakesTheTypedTextAndKeysWait) {
  Editor e = MakeEditor();
  e.Key('T', kNone);
  const Editor::Reply r = e.Press(Editor::Button::Left, {620, 410}, kNone);
  ASSERT_EQ(r.outcome, Outcome::StartText);
  EXPECT_EQ(r.textAt.x, 620);
  EXPECT_EQ(r.textAt.y, 410);
  EXPECT_TRUE(e.TypingText());
  e.Release(Editor::Button::Left, {620, 410}, kNone);
  // Between StartText and FinishText the editor answers keys with nothing, even Esc, so typing
  // cannot change the tool or end the capture.
  EXPECT_EQ(e.Key('R', kNone).outcome, Outcome::None);  // a letter of the text, not a tool
  EXPECT_EQ(e.Key(platform::kEscapeKey, kNone).outcome, Outcome::None);
  EXPECT_EQ(e.tool(), Tool::Text);
  // The line break after \xBD matters to the literal too: a hex escape takes in as many hex digits
  // as follow, so "ab" directly behind it would be read as part of the number.
  e.FinishText("\xE4\xBD\xA0\xE5\xA5\xBD\nab");  // 你好, a new line, ab
  ASSERT_EQ(e.history().size(), 1u);
  EXPECT_EQ(e.history()[0].text, "\xE4\xBD\xA0\xE5\xA5\xBD\nab");
  // Lettering has no size setting of its own; the width index, 1 by default, also selects the text
  // height.
  EXPECT_EQ(e.history()[0].fontHeight, kTextHeights[1]);
  EXPECT_EQ(e.history()[0].points[0].x, 620);
  EXPECT_EQ(e.Key(platform::kEscapeKey, kNone).outcome, Outcome::Cancel);  // the second Esc
  // Nothing typed: no shape.
  e.Press(Editor::Button::Left, {700, 500}, kNone);
  e.FinishText("");
  EXPECT_EQ(e.history().size(), 1u);
}

TEST(Editor, WheelAndSecondRowChooseAStyleThatOutlivesTheCapture) {
  Editor e = MakeEditor();
  e.Key('P', kNone);
  // Widths stop at both ends: from index 1 up to 2 and no further, then three turns down give 1,
  // 0, 0.
  e.Wheel(1, kNone);
  EXPECT_EQ(e.style().width, 2);
  e.Wheel(1, kNone);  // the widest stays
  EXPECT_EQ(e.style().width, 2);
  e.Wheel(-1, kNone);
  e.Wheel(-1, kNone);
  e.Wheel(-1, kNone);
  EXPECT_EQ(e.style().width, 0);
  e.Wheel(-1, kShift);  // colours go round
  // Colours wrap instead: one down from index 0 is the last colour, and one up from there is 0
  // again.
  EXPECT_EQ(e.style().colour, kColourCount - 1);
  e.Wheel(1, kShift);
  EXPECT_EQ(e.style().colour, 0);
  // Colour buttons are found by kind and index rather than by Command. The pen chosen above is
  // what makes the second row show them.
  for (const ToolbarButton& b : e.toolbar().buttons)
    if (b.kind == ToolbarButton::Kind::Colour && b.index == 4)
      e.Press(Editor::Button::Left, Centre(b.area), kNone);
  EXPECT_EQ(e.style().colour, 4);

  // The style is handed over by the caller; the next editor starts with colour 4 and width 0 and
  // its shapes use both.
  Editor next = MakeEditor(e.style());
  next.Key('R', kNone);
  Drag(next, {600, 400}, {700, 450});
  EXPECT_EQ(next.history()[0].colour, kColours[4]);
  EXPECT_EQ(next.history()[0].width, kWidths[0]);
}

TEST(Editor, WidthsAndLetteringFollowTheSelectionsMonitor) {
  platform::Monitor m;
  m.area = m.workArea = kArea;
  // 192 dpi is 200 %, so the pixel sizes are twice those at 96 dpi: 16 is 8 doubled and 72 is 36
  // doubled. Style {0, 2} selects the entries at index 2.
  m.dpi = 192;
  Editor e(kSelection, kArea, {m}, {0, 2}, renderer);
  EXPECT_EQ(e.StrokeWidth(), 16);
  EXPECT_EQ(e.TextHeight(), 72);
}

TEST(Editor, WhatIsSavedIsWhatTheHistoryHolds) {
  // A text of blanks and line ends shows nothing: no shape, nothing to undo.
  Editor e = MakeEditor();
  e.Key('T', kNone);
  e.Press(Editor::Button::Left, {620, 410}, kNone);
  e.Release(Editor::Button::Left, {620, 410}, kNone);
  // E3 80 80 is the UTF-8 form of the ideographic space U+3000, so the check for blanks has to
  // know more than the ASCII ones.
  e.FinishText(" \r\n\t\xE3\x80\x80\n");
  EXPECT_EQ(e.history().size(), 0u);
  EXPECT_FALSE(e.history().CanUndo());
  // Saved, copied or pinned in the middle of a stroke: the stroke joins the history first.
  const struct {
    int key;
    Mods mods;
    Outcome want;
  } keys[] = {{platform::kReturnKey, kNone, Outcome::Save},
              {'C', kCtrl, Outcome::Copy},
              {'T', kCtrl, Outcome::Pin}};
  for (const auto& k : keys) {
    Editor d = MakeEditor();
    d.Key('R', kNone);
    d.Press(Editor::Button::Left, {600, 400}, kNone);
    // No release follows; the key alone must finish the stroke, with its end at the last move.
    d.Move({700, 450}, kNone);
    EXPECT_EQ(d.Key(k.key, k.mods).outcome, k.want);
    ASSERT_EQ(d.history().size(), 1u) << k.key;
    EXPECT_EQ(d.history()[0].points[1].x, 700);
    EXPECT_EQ(d.Drawing(), nullptr);
  }
}

}  // namespace
}  // namespace capzelt::markup
