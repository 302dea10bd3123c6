#pragma once
#include "platform/text_painter.h"

namespace capzelt::platform {

// GDI's DrawTextW in the message font of the non-client metrics, grey-scale anti-aliased (not
// ClearType, whose coloured fringes would show in any colour but black on white).
class Win32TextPainter : public TextPainter {
 public:
  Bitmap Coverage(const std::string& utf8, int height) override;
};

}  // namespace capzelt::platform
