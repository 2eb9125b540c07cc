#include "forms/room.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace forms {

using namespace toolkit;
using Captioned = Toolkit::Captioned;

DesignedControl::DesignedControl(LabelDesign& design)
    : place(design.place), captioned(Captioned::Label), caption(&design.caption),
      font(design.font) {}
DesignedControl::DesignedControl(ButtonDesign& design)
    : place(design.place), captioned(Captioned::CommandButton), caption(&design.caption) {}
DesignedControl::DesignedControl(OptionDesign& design)
    : place(design.place), captioned(Captioned::OptionButton), caption(&design.caption) {}
DesignedControl::DesignedControl(CheckDesign& design)
    : place(design.place), captioned(Captioned::CheckBox), caption(&design.caption) {}
DesignedControl::DesignedControl(TextBoxDesign& design) : place(design.place) {}
DesignedControl::DesignedControl(PictureDesign& design) : place(design.place) {}

namespace {

struct Span {
    Twips start = 0;
    Twips length = 0;
    Twips end() const { return start + length; }
    bool overlaps(const Span& other) const { return start < other.end() && other.start < end(); }
};

// One axis of the growing rule: each control, in the order it begins, moves
// on past each control beginning before it in its row that has grown, by the
// gap the design left between them; gives the window's new size along the axis, which keeps the
// window's least margin beyond each control that grew or moved.
Twips grow(std::vector<Span>& spans, const std::vector<Span>& design,
           const std::vector<Span>& across, const std::vector<Twips>& wanted, Twips size) {
    std::vector<std::size_t> order(spans.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&design](std::size_t a, std::size_t b) {
        return design[a].start < design[b].start;
    });
    // The window's least margin beyond the controls that end inside it.
    std::optional<Twips> margin;
    for (const Span& span : design) {
        if (span.end() <= size) {
            margin = std::min(margin.value_or(size), size - span.end());
        }
    }
    Twips grownSize = size;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        Twips moved = 0;
        for (std::size_t before = 0; before < k; ++before) {
            const std::size_t j = order[before];
            // After one that grew, the design's gap; none where they overlapped.
            if (design[j].start < design[i].start && across[j].overlaps(across[i]) &&
                spans[j].end() > design[j].end()) {
                const Twips gap = std::max(0, design[i].start - design[j].end());
                moved = std::max(moved, spans[j].end() + gap - design[i].start);
            }
        }
        spans[i] = {design[i].start + moved, std::max(design[i].length, wanted[i])};
        if (spans[i].end() > design[i].end()) {
            grownSize = std::max(grownSize, spans[i].end() + margin.value_or(0));
        }
    }
    return grownSize;
}

} // namespace

void makeRoom(const Toolkit& tk, WindowDesign& window,
              std::initializer_list<DesignedControl> controls) {
    std::vector<Span> columns;
    std::vector<Span> rows;
    std::vector<Twips> widths;
    std::vector<Twips> heights;
    for (const DesignedControl& control : controls) {
        const Place& p = control.place;
        columns.push_back({p.left, p.width});
        rows.push_back({p.top, p.height});
        Twips width = 0;
        Twips height = 0;
        if (control.captioned) {
            const Toolkit::Extent line =
                tk.textExtent(*control.captioned, *control.caption, control.font);
            const bool wraps = *control.captioned == Captioned::Label && line.height > 0 &&
                               p.height >= 2 * line.height;
            if (wraps) {
                const Toolkit::Extent wrapped =
                    tk.textExtent(Captioned::Label, *control.caption, control.font, p.width);
                width = wrapped.width; // more than the box: a word longer than a line
                height = wrapped.height;
            } else {
                width = line.width;
            }
        }
        widths.push_back(width);
        heights.push_back(height);
    }
    std::vector<Span> grownColumns = columns;
    window.clientWidth = grow(grownColumns, columns, rows, widths, window.clientWidth);
    std::vector<Span> grownRows = rows;
    window.clientHeight = grow(grownRows, rows, grownColumns, heights, window.clientHeight);
    std::size_t i = 0;
    for (const DesignedControl& control : controls) {
        control.place = {grownColumns[i].start, grownRows[i].start, grownColumns[i].length,
                         grownRows[i].length};
        ++i;
    }
}

} // namespace forms
