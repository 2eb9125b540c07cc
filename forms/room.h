// Room for the captions of every language: a window is designed in twips for
// its English captions, and makeRoom() grows that design where a caption
// needs more than its box. A command button, option button, check box or
// one-line label widens to its caption; a label whose box holds more than one
// line wraps, growing downwards (and wider only for a word longer than its
// line). What a control grows into is taken from the controls after it: each
// control beginning right of (or below) a grown one in its row (or column)
// moves on to keep the design's gap after it (or no gap, where the design
// overlapped them), and the window widens (or heightens) to keep its least
// margin beside the controls that grew or moved.
// A design whose captions fit is left exactly as it is.
#pragma once

#include "toolkit/toolkit.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace forms {

// One control of a design, by the design it is created with.
class DesignedControl {
  public:
    DesignedControl(toolkit::LabelDesign& design);
    DesignedControl(toolkit::ButtonDesign& design);
    DesignedControl(toolkit::OptionDesign& design);
    DesignedControl(toolkit::CheckDesign& design);
    DesignedControl(toolkit::TextBoxDesign& design);
    DesignedControl(toolkit::PictureDesign& design);

    toolkit::Place& place;
    std::optional<toolkit::Toolkit::Captioned> captioned; // none: no caption
    const std::string* caption = nullptr;
    std::optional<toolkit::Font> font;
};

void makeRoom(const toolkit::Toolkit& tk, toolkit::WindowDesign& window,
              std::initializer_list<DesignedControl> controls);

} // namespace forms
