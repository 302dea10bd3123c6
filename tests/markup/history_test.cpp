/*
 * Exercises the list of drawn shapes with its undo and redo, and the step numbers it hands out.
 * Shapes carry a tag in their point, so Tags can show which ones are visible and in what order.
 */
#include "markup/history.h"

#include <gtest/gtest.h>

#include <string>

namespace capzelt::markup {
namespace {

Shape Numbered(Tool tool, int tag) {
  Shape s;
  s.tool = tool;
  s.points = {{tag, tag}};
  return s;
}

// The shapes shown, as their tags.
std::string Tags(const History& h) {
  // Iterating gives only the shapes not undone. A space follows each tag, so an empty history
  // yields "".
  std::string out;
  for (const Shape& s : h) out += std::to_string(s.points[0].x) + " ";
  return out;
}

TEST(History, UndoBackToTheFirstShapeRedoForwardANewShapeDropsTheRedo) {
  History h;
  EXPECT_FALSE(h.Undo());
  EXPECT_FALSE(h.Redo());
  for (int i = 1; i <= 3; ++i) h.Add(Numbered(Tool::Rectangle, i));
  EXPECT_EQ(Tags(h), "1 2 3 ");
  EXPECT_TRUE(h.Undo());
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(Tags(h), "1 ");
  EXPECT_TRUE(h.Redo());
  EXPECT_EQ(Tags(h), "1 2 ");
  EXPECT_TRUE(h.Undo());
  EXPECT_TRUE(h.Undo());
  EXPECT_FALSE(h.Undo());  // no further than the first shape
  EXPECT_EQ(Tags(h), "");
  EXPECT_TRUE(h.Redo());
  EXPECT_TRUE(h.Redo());
  EXPECT_TRUE(h.Redo());
  EXPECT_FALSE(h.Redo());
  EXPECT_EQ(Tags(h), "1 2 3 ");
  h.Undo();
  h.Undo();
  // Only shape 1 is shown here; adding 9 discards the undone 2 and 3.
  h.Add(Numbered(Tool::Arrow, 9));
  EXPECT_FALSE(h.CanRedo());
  EXPECT_FALSE(h.Redo());
  EXPECT_EQ(Tags(h), "1 9 ");
  EXPECT_EQ(h.size(), 2u);
}

TEST(History, StepsAreNumberedInOrderAndAnUndoneNumberIsTakenAgain) {
  History h;
  EXPECT_EQ(h.NextStepNumber(), 1);
  h.Add(Numbered(Tool::Step, 1));
  h.Add(Numbered(Tool::Pen, 2));  // other shapes take no number
  EXPECT_EQ(h.NextStepNumber(), 2);
  h.Add(Numbered(Tool::Step, 3));
  EXPECT_EQ(h.NextStepNumber(), 3);
  h.Undo();
  // The number follows from the steps still shown: one is left, so 2 is next.
  EXPECT_EQ(h.NextStepNumber(), 2);
  h.Undo();
  h.Undo();
  EXPECT_EQ(h.NextStepNumber(), 1);
  h.Redo();
  EXPECT_EQ(h.NextStepNumber(), 2);
}

}  // namespace
}  // namespace capzelt::markup
