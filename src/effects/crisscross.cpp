// Criss-cross and uneven shred reveals: thin horizontal and vertical bars or
// strips of the picture grow in from the edges or out from the centre lines.
#include "effects/families.h"
#include "effects/reveals.h"

namespace reelcraft {

namespace {

// Only where the bars of two opposite corners cross: small squares at first,
// whole stretches of bar once bars from opposite sides overlap.
std::optional<Region> barsCrossing(const Frame& f) {
  std::optional<Region> fromBottomRight = bars<2, 2, 1, 1>(f);
  const std::optional<Region> fromTopLeft = bars<2, 2, 2, 2>(f);
  // No region stands for the whole frame, which changes nothing in a crossing.
  if (!fromBottomRight) return fromTopLeft;
  if (!fromTopLeft) return fromBottomRight;
  return fromBottomRight->intersected(*fromTopLeft);
}

}  // namespace

std::span<const Effect> crissCrossEffects() {
  // Bars: barsReveal<XD per X, YD per Y, HMode, VMode>; shreds:
  // shredReveal<HMode, VMode> (see region_builders.h for the modes).
  static constexpr Effect kRows[] = {
      {87, "Criss Cross reveal from top right", barsReveal<2, 2, 1, 2>},
      {88, "Criss Cross reveal from bottom left", barsReveal<2, 2, 2, 1>},
      {89, "Criss Cross reveal from top left", barsReveal<2, 2, 2, 2>},
      {90, "Criss Cross reveal bounce from top left", barsReveal<2, 2, 4, 4>},
      {91, "Criss Cross reveal bounce from bottom left", barsReveal<2, 2, 4, 5>},
      {92, "Criss Cross reveal bounce from top right", barsReveal<2, 2, 5, 4>},
      {93, "Criss Cross reveal bounce from bottom right", barsReveal<2, 2, 5, 5>},
      {94, "Criss Cross reveal from right top and bottom", barsReveal<1, 1, 1, 3>},
      {95, "Criss Cross reveal from left top and bottom", barsReveal<1, 1, 2, 3>},
      {96, "Criss Cross reveal from left right and bottom", barsReveal<1, 1, 3, 1>},
      {97, "Criss Cross reveal from left right and top", barsReveal<1, 1, 3, 2>},
      {98, "Criss Cross reveal from top left right and bottom", barsReveal<1, 1, 3, 3>},
      {99, "Criss Cross reveal from bottom left top right", &revealEffect<&barsCrossing>},
      {100, "Uneven shred from bottom and right", shredReveal<1, 1>},
      {101, "Uneven shred from top and right", shredReveal<1, 2>},
      {102, "Uneven shred from bottom and left", shredReveal<2, 1>},
      {103, "Uneven shred from top and left", shredReveal<2, 2>},
      {104, "Uneven shred from horiz and right", shredReveal<1, 3>},
      {105, "Uneven shred from horiz and left", shredReveal<2, 3>},
      {106, "Uneven shred from bottom and vert middle", shredReveal<3, 1>},
      {107, "Uneven shred from top and vert middle", shredReveal<3, 2>},
      {108, "Uneven shred from centre", shredReveal<3, 3>},
      {109, "Uneven shred to centre", shredReveal<4, 4>},
  };
  return kRows;
}

}  // namespace reelcraft
