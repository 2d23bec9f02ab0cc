// Wedge, zigzag, diamond and pixel effects.
#include <array>
#include <initializer_list>

#include "effects/arith.h"
#include "effects/cell_reveals.h"
#include "effects/draw.h"
#include "effects/families.h"
#include "effects/pixel_effects.h"

namespace reelcraft {

namespace {

// ---- Wedges ---------------------------------------------------------------

enum class Edge { kLeft, kRight, kTop, kBottom };

// A triangle standing on the middle of an edge: its base runs `halfBase`
// either way along the edge, its tip lies `depth` into the frame.
Region wedge(Edge edge, int halfBase, int depth, int w, int h) {
  const int cx = w / 2, cy = h / 2;
  std::array<Point, 3> v;
  switch (edge) {
    case Edge::kLeft:
      v = {{{0, cy - halfBase}, {depth, cy}, {0, cy + halfBase}}};
      break;
    case Edge::kRight:
      v = {{{w, cy - halfBase}, {w - depth, cy}, {w, cy + halfBase}}};
      break;
    case Edge::kTop:
      v = {{{cx - halfBase, 0}, {cx, depth}, {cx + halfBase, 0}}};
      break;
    case Edge::kBottom:
      v = {{{cx - halfBase, h}, {cx, h - depth}, {cx + halfBase, h}}};
      break;
  }
  return Region::polygon(v);
}

// The wedge on `edge` whose depth is `reach` times the extent along its
// axis (ex for the left and right edges, ey for the others) and whose
// half-base is the extent across.
Region wedgeOfExtents(Edge edge, int ex, int ey, int reach, int w, int h) {
  const bool across = edge == Edge::kLeft || edge == Edge::kRight;
  return across ? wedge(edge, ey, reach * ex, w, h) : wedge(edge, ex, reach * ey, w, h);
}

// The union of the wedges on `edges`.
Region wedges(std::initializer_list<Edge> edges, int ex, int ey, int reach, int w, int h) {
  Region region;
  for (Edge edge : edges) region = region.united(wedgeOfExtents(edge, ex, ey, reach, w, h));
  return region;
}

template <int kReach, Edge... kEdges>
void revealWedges(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                  int y, int /*progress*/) {
  revealThrough(screen, picture, wedges({kEdges...}, x, y, kReach, w, h));
}

constexpr std::initializer_list<Edge> kAllEdges = {Edge::kLeft, Edge::kRight, Edge::kTop,
                                                   Edge::kBottom};

// Four wedges on the edge midpoints grow inward at half the extents; the
// outgoing image remains as a shrinking diagonal cross.
void diagonalCrossIn(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                     int y, int /*progress*/) {
  revealThrough(screen, picture, wedges(kAllEdges, x / 2, y / 2, 1, w, h));
}

// Four wedges, frame-sized at the start, shrink towards the edge midpoints
// and are cut out of the frame one by one: the picture shows as a diagonal
// cross that widens outward.
void diagonalCrossOut(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                      int y, int /*progress*/) {
  Region region = Region::fromRect({0, 0, w, h});
  for (Edge edge : kAllEdges)
    region = region.xored(wedgeOfExtents(edge, (w - x) / 2, (h - y) / 2, 1, w, h));
  revealThrough(screen, picture, region);
}

// ---- Zigzag band ----------------------------------------------------------

// A band whose centre line zigzags between c + a and c - a across the frame,
// a corner every tenth of it, and whose half thickness grows from 0 to
// about 0.6 of the frame. Written along x; kVertical exchanges the axes.
template <bool kVertical>
void zigzag(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
            int progress) {
  const int along = kVertical ? h : w, across = kVertical ? w : h;
  const int extent = kVertical ? x : y;
  const int a = across / 10, s = along / 10, c = across / 2;
  const int d = mulDiv(a, progress, 100) + extent / 2;
  const auto point = [](int pos, int off) { return kVertical ? Point{off, pos} : Point{pos, off}; };
  std::array<Point, 24> outline;
  for (int k = 0; k < 12; ++k) {
    const int middle = k % 2 == 0 ? c + a : c - a;
    outline[std::size_t(k)] = point(k * s, middle - d);
    outline[std::size_t(23 - k)] = point(k * s, middle + d);
  }
  revealThrough(screen, picture, Region::polygon(outline));
}

// ---- Diamonds -------------------------------------------------------------

// The diamond with its corners on the middles of the sides of `bounds`,
// about `centre`.
Region diamond(Point centre, const Rect& bounds) {
  const std::array<Point, 4> v{{{bounds.left, centre.y},
                                {centre.x, bounds.top},
                                {bounds.right, centre.y},
                                {centre.x, bounds.bottom}}};
  return Region::polygon(v);
}

// Diamonds around the centres of a grid of pitch 2c grow to a half diagonal
// of nearly 2c, their tips almost touching at the cell corners.
void diamondShred(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int /*x*/,
                  int /*y*/, int progress) {
  const int c = std::min(w, h) / 10 + 1;
  const int b = mulDiv(c, progress, 50);
  revealCellShapes(screen, picture, c, diamond({0, 0}, {-b, -b, b, b}));
}

void diamondOut(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                int y, int /*progress*/) {
  const int cx = w / 2, cy = h / 2;
  revealThrough(screen, picture, diamond({cx, cy}, {cx - x, cy - y, cx + x, cy + y}));
}

// The diamond starts with half diagonals of about W and H, just covering
// the frame, and shrinks to the centre; the picture shows outside it.
void diamondIn(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x, int y,
               int /*progress*/) {
  const int cx = w / 2, cy = h / 2;
  const Region hole = diamond({cx, cy}, {x - cx, y - cy, 3 * cx - x, 3 * cy - y});
  revealThrough(screen, picture, Region::fromRect({0, 0, w, h}).xored(hole));
}

// A ring along the diamond inscribed in the frame, widening both ways.
void diagonalBoxOut(const BitmapView& screen, const ConstBitmapView& picture, int w, int h, int x,
                    int y, int /*progress*/) {
  const int cx = w / 2, cy = h / 2, hx = x / 2, hy = y / 2;
  const Region outer = diamond({cx, cy}, {-hx, -hy, 2 * cx + hx, 2 * cy + hy});
  const Region inner = diamond({cx, cy}, {hx, hy, 2 * cx - hx, 2 * cy - hy});
  revealThrough(screen, picture, outer.xored(inner));
}

}  // namespace

std::span<const Effect> wedgeEffects() {
  using enum Edge;
  static constexpr Effect kRows[] = {
      {154, "Reveal V from left", revealWedges<2, kLeft>},
      {155, "Reveal V from right", revealWedges<2, kRight>},
      {156, "Reveal V from top", revealWedges<2, kTop>},
      {157, "Reveal V from bottom", revealWedges<2, kBottom>},
      // The horizontal tips meet in the middle, the vertical ones each reach
      // the opposite edge.
      {158, "Bow Tie Horizontal", revealWedges<1, kLeft, kRight>},
      {159, "Bow Tie Vertical", revealWedges<2, kTop, kBottom>},
      {160, "Diagonal Cross In", diagonalCrossIn},
      {161, "Diagonal Cross Out", diagonalCrossOut},
      {162, "Zigzag Horizontal", zigzag<false>},
      {163, "Zigzag Vertical", zigzag<true>},
      {164, "Diamond shred", diamondShred},
      {165, "Reveal diamond out from centre", diamondOut},
      {166, "Reveal diamond in to centre", diamondIn},
      {167, "Diagonal Box Out", diagonalBoxOut},
      {168, "Pixelate", pixelate},
      {169, "Dissolve", dissolve},
      {170, "Random Bars Horizontal", randomRows},
      {171, "Random Bars Vertical", randomColumns},
      {172, "Channel Mix", channelMix},
  };
  return kRows;
}

}  // namespace reelcraft
