// Criss-cross and uneven shred reveals: thin horizontal and vertical bars or
// strips of the picture grow in from the edges or out from the centre lines.
#include "effects/families.h"
#include "effects/reveals.h"

namespace reelcraft {

namespace {

// Only where the bars of two opposite corners cross: small squares at first,
// whole stretches of bar once bars from opposite sides overlap.
std::optional<Region> barsCrossing(const Frame& f) {
  std::optional<Region> fromBottomRight = bars<2, 2, Bars::FromFar, Bars::FromFar>(f);
  const std::optional<Region> fromTopLeft = bars<2, 2, Bars::FromNear, Bars::FromNear>(f);
  // No region stands for the whole frame, which changes nothing in a crossing.
  if (!fromBottomRight) return fromTopLeft;
  if (!fromTopLeft) return fromBottomRight;
  return fromBottomRight->intersected(*fromTopLeft);
}

}  // namespace

std::span<const Effect> crissCrossEffects() {
  // Bars: barsReveal<XD per X, YD per Y, HMode, VMode>; shreds:
  // shredReveal<HMode, VMode> (the modes are in region_builders.h).
  static constexpr Effect kRows[] = {
      {87, "Criss Cross reveal from top right", barsReveal<2, 2, Bars::FromFar, Bars::FromNear>},
      {88, "Criss Cross reveal from bottom left", barsReveal<2, 2, Bars::FromNear, Bars::FromFar>},
      {89, "Criss Cross reveal from top left", barsReveal<2, 2, Bars::FromNear, Bars::FromNear>},
      {90, "Criss Cross reveal bounce from top left",
       barsReveal<2, 2, Bars::NearThenFar, Bars::NearThenFar>},
      {91, "Criss Cross reveal bounce from bottom left",
       barsReveal<2, 2, Bars::NearThenFar, Bars::FarThenNear>},
      {92, "Criss Cross reveal bounce from top right",
       barsReveal<2, 2, Bars::FarThenNear, Bars::NearThenFar>},
      {93, "Criss Cross reveal bounce from bottom right",
       barsReveal<2, 2, Bars::FarThenNear, Bars::FarThenNear>},
      {94, "Criss Cross reveal from right top and bottom",
       barsReveal<1, 1, Bars::FromFar, Bars::FromBoth>},
      {95, "Criss Cross reveal from left top and bottom",
       barsReveal<1, 1, Bars::FromNear, Bars::FromBoth>},
      {96, "Criss Cross reveal from left right and bottom",
       barsReveal<1, 1, Bars::FromBoth, Bars::FromFar>},
      {97, "Criss Cross reveal from left right and top",
       barsReveal<1, 1, Bars::FromBoth, Bars::FromNear>},
      {98, "Criss Cross reveal from top left right and bottom",
       barsReveal<1, 1, Bars::FromBoth, Bars::FromBoth>},
      {99, "Criss Cross reveal from bottom left top right", &revealEffect<&barsCrossing>},
      {100, "Uneven shred from bottom and right", shredReveal<Shreds::FromFar, Shreds::FromFar>},
      {101, "Uneven shred from top and right", shredReveal<Shreds::FromFar, Shreds::FromNear>},
      {102, "Uneven shred from bottom and left", shredReveal<Shreds::FromNear, Shreds::FromFar>},
      {103, "Uneven shred from top and left", shredReveal<Shreds::FromNear, Shreds::FromNear>},
      {104, "Uneven shred from horiz and right",
       shredReveal<Shreds::FromFar, Shreds::OutFromMiddle>},
      {105, "Uneven shred from horiz and left",
       shredReveal<Shreds::FromNear, Shreds::OutFromMiddle>},
      {106, "Uneven shred from bottom and vert middle",
       shredReveal<Shreds::OutFromMiddle, Shreds::FromFar>},
      {107, "Uneven shred from top and vert middle",
       shredReveal<Shreds::OutFromMiddle, Shreds::FromNear>},
      {108, "Uneven shred from centre", shredReveal<Shreds::OutFromMiddle, Shreds::OutFromMiddle>},
      {109, "Uneven shred to centre", shredReveal<Shreds::InFromBoth, Shreds::InFromBoth>},
  };
  return kRows;
}

}  // namespace reelcraft
