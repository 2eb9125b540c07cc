// The growing rule of forms/room.h, on the fake toolkit's extents: 80 twips a
// character and 240 a line, a box 300 and a button's margins 240 more.
#include "forms/room.h"
#include "toolkit/fake/fake_toolkit.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

using namespace toolkit;

namespace {

struct Row {
    const char* name;
    std::string check;  // the check box's caption; the button is right of it
    std::string label;  // the label above both, in a box of two lines
    Twips windowWidth;  // expected
    Twips windowHeight; // expected
    Place checkPlace;
    Place buttonPlace;
    Place labelPlace;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// A place as left, top, width, height.
std::array<Twips, 4> ltwh(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// Designed for English: the label (two lines of 1500) over a check box of
// 1500 and an OK button right of it; margins of 120, a gap of 240.
const Row rows[] = {
    {"FittingCaptionsKeepTheDesign",
     "Use it",
     "Short",
     3480,
     1200,
     {120, 600, 1500, 255},
     {1860, 600, 1500, 375},
     {120, 120, 1500, 480}},
    // 20 characters and a box: 1900, 400 more than designed.
    {"AWiderCheckBoxPushesTheButtonAndTheWindow",
     "Use it for a moment.",
     "Short",
     3880,
     1200,
     {120, 600, 1900, 255},
     {2260, 600, 1500, 375},
     {120, 120, 1500, 480}},
    // Three lines at 1500 wide: 720 high, 240 more than designed.
    // Only what is below the label moves down: the button is not.
    {"AWrappingLabelGrowsDownAndPushesWhatIsBelow",
     "Use it",
     "Words that take three lines in here",
     3480,
     1320,
     {120, 840, 1500, 255},
     {1860, 600, 1500, 375},
     {120, 120, 1500, 720}},
};

class Room : public ::testing::TestWithParam<Row> {};

TEST_P(Room, GrowsWhereACaptionNeedsMoreAndMovesWhatFollows) {
    const Row& row = GetParam();
    fake::FakeToolkit tk;
    WindowDesign window{.caption = "Design", .clientWidth = 3480, .clientHeight = 1200};
    LabelDesign label{.caption = row.label, .place = {120, 120, 1500, 480}};
    CheckDesign check{.caption = row.check, .place = {120, 600, 1500, 255}};
    ButtonDesign button{.caption = "OK", .place = {1860, 600, 1500, 375}};
    forms::makeRoom(tk, window, {label, check, button});
    EXPECT_EQ(window.clientWidth, row.windowWidth);
    EXPECT_EQ(window.clientHeight, row.windowHeight);
    EXPECT_EQ(ltwh(check.place), ltwh(row.checkPlace));
    EXPECT_EQ(ltwh(button.place), ltwh(row.buttonPlace));
    EXPECT_EQ(ltwh(label.place), ltwh(row.labelPlace));
}

INSTANTIATE_TEST_SUITE_P(Captions, Room, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Neighbours designed to overlap a little no longer do once one grows; a one-line
// label widens into free room without moving what is below it, and widens
// the window when it reaches within the window's least margin of its edge.
TEST(RoomOfNeighbours, OverlapsStayAndALabelAtTheEdgeWidensTheWindow) {
    fake::FakeToolkit tk;
    WindowDesign window{.caption = "Design", .clientWidth = 2000, .clientHeight = 1000};
    LabelDesign heading{.caption = "Twenty characters!!!", .place = {120, 0, 1000, 255}};
    OptionDesign off{.caption = "Off and away", .place = {120, 400, 615, 195}};
    OptionDesign on{.caption = "On", .place = {720, 400, 735, 195}};
    TextBoxDesign below{.place = {120, 700, 1000, 285}};
    forms::makeRoom(tk, window, {heading, off, on, below});
    EXPECT_EQ(ltwh(heading.place), ltwh(Place{120, 0, 1600, 255}));
    EXPECT_EQ(ltwh(off.place), ltwh(Place{120, 400, 1260, 195}));
    EXPECT_EQ(ltwh(on.place), ltwh(Place{1380, 400, 735, 195}));
    EXPECT_EQ(ltwh(below.place), ltwh(Place{120, 700, 1000, 285}));
    EXPECT_EQ(window.clientWidth, 2115 + 545); // On's new right and the least margin
    EXPECT_EQ(window.clientHeight, 1000);
}

} // namespace
