/*
 * Turns a caption into a transparent image of wrapped, optionally outlined or shadowed text,
 * placed inside a margin of the frame, and blends that image onto frame bitmaps. A CaptionLayer
 * does the text work once in its constructor; drawOn then only copies pixels, so one layer can be
 * drawn on many frames of the same size. captionOpacity gives the opacity that drawOn takes, so a
 * caption can fade in and out at the slide's ends.
 */
#include "app/caption.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace reelcraft {

namespace {

constexpr std::array<CaptionVerticalName, 3> kVertical{{
    {CaptionVertical::Top, "Top"},
    {CaptionVertical::Middle, "Middle"},
    {CaptionVertical::Bottom, "Bottom"},
}};
constexpr std::array<CaptionHorizontalName, 3> kHorizontal{{
    {CaptionHorizontal::Left, "Left"},
    {CaptionHorizontal::Centre, "Centre"},
    {CaptionHorizontal::Right, "Right"},
}};
constexpr std::array<CaptionEdgeName, 3> kEdges{{
    {CaptionEdge::Outline, "Outline"},
    {CaptionEdge::Shadow, "Shadow"},
    {CaptionEdge::None, "None"},
}};

// The directions the outline is drawn in around each letter.
constexpr int kOutlineSteps = 16;

// Lays out `text` in lines of `width` pixels, `maxLines` at most. Returns
// whether all of it fitted.
bool layOut(QTextLayout& layout, qreal width, int maxLines) {
  // Lines are stacked at their summed heights. Creating one line past maxLines shows whether text
  // is left: with maxLines 2 and text needing three lines, two are placed and the valid third
  // makes the result false.
  layout.beginLayout();
  qreal y = 0;
  int lines = 0;
  bool fitted = true;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    if (lines == maxLines) {
      fitted = false;
      break;
    }
    line.setLineWidth(width);
    line.setPosition({0, y});
    y += line.height();
    ++lines;
  }
  layout.endLayout();
  return fitted;
}

// Black for light text, white for dark.
QColor contrastOf(QRgb colour) {
  // qGray's weighted grey splits at the middle of 0..255.
  return qGray(colour) > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

std::span<const CaptionVerticalName> captionVerticalNames() {
  return kVertical;
}
std::span<const CaptionHorizontalName> captionHorizontalNames() {
  return kHorizontal;
}
std::span<const CaptionEdgeName> captionEdgeNames() {
  return kEdges;
}

CaptionLayer::CaptionLayer(const Caption& caption, QSize frame) {
  if (!caption.shown()) return;
  // The caption stays a twentieth of the frame away from each side.
  const QRect area(frame.width() / 20, frame.height() / 20, frame.width() - frame.width() / 10,
                   frame.height() - frame.height() / 10);
  QFont font;
  // Size is a fraction of the frame height: 0.05 at 1080 gives 54 px, an edge of 54/14 ≈ 3.86, so
  // a pad of 4 for an outline and 8 for a shadow, whose second copy sits two edges away.
  font.setPixelSize(std::max(1, int(std::lround(caption.size * frame.height()))));
  const qreal edge =
      caption.edge == CaptionEdge::None ? 0.0 : std::max(1.0, font.pixelSize() / 14.0);
  const int pad = int(std::ceil(edge * (caption.edge == CaptionEdge::Shadow ? 2 : 1)));
  const qreal width = area.width() - 2 * pad;
  // At least one line, even when the area is shorter than one line.
  const int maxLines =
      std::max(1, int((area.height() - 2 * pad) / QFontMetricsF(font).lineSpacing()));
  // Leaves without an image, as for a hidden caption.
  if (width < 1) return;

  QString text = caption.text;
  // A line separator breaks the line inside one paragraph, so a single layout holds all the text.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  const bool rightToLeft = text.isRightToLeft();
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // At a side, lines start where their script starts; otherwise they centre.
  option.setAlignment(caption.horizontal == CaptionHorizontal::Centre
                          ? Qt::AlignHCenter
                          : (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
  QTextLayout layout(text, font);
  layout.setTextOption(option);
  if (!layOut(layout, width, maxLines)) {
    // The last line there is room for takes the rest, cut with an ellipsis.
    const int last = layout.lineAt(maxLines - 1).textStart();
    QString rest = text.mid(last);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    // Separators are turned to spaces so the elided rest stays on one line, and the second
    // layout's result is not needed.
    layout.setText(text.left(last) + QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
    layOut(layout, width, maxLines);
  }
  QRectF inked;
  for (int i = 0; i < layout.lineCount(); ++i) inked |= layout.lineAt(i).naturalTextRect();
  // Padding the inked area keeps the outline and shadow inside the image.
  const QRect box = inked.toAlignedRect().adjusted(-pad, -pad, pad, pad);

  // Centre is taken across the whole frame; Left and Right go to the margin's edges.
  const int x = caption.horizontal == CaptionHorizontal::Left ? area.left()
                : caption.horizontal == CaptionHorizontal::Right
                    ? area.left() + area.width() - box.width()
                    : (frame.width() - box.width()) / 2;
  const int y = caption.vertical == CaptionVertical::Top ? area.top()
                : caption.vertical == CaptionVertical::Bottom
                    ? area.top() + area.height() - box.height()
                    : (frame.height() - box.height()) / 2;
  position_ = {x, y};

  image_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
  if (image_.isNull()) throw std::bad_alloc();
  image_.fill(Qt::transparent);
  QPainter painter(&image_);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QPointF origin = -QPointF(box.topLeft());
  const QColor contrast = contrastOf(caption.colour);
  if (caption.edge == CaptionEdge::Outline) {
    painter.setPen(contrast);
    // Sixteen copies at distance edge around a circle; k = 4 gives angle π/2, an offset of (0,
    // edge).
    for (int k = 0; k < kOutlineSteps; ++k) {
      const double angle = 2 * std::numbers::pi * k / kOutlineSteps;
      layout.draw(&painter, origin + QPointF(std::cos(angle), std::sin(angle)) * edge);
    }
  } else if (caption.edge == CaptionEdge::Shadow) {
    QColor shadow = contrast;
    shadow.setAlpha(160);
    painter.setPen(shadow);
    layout.draw(&painter, origin + QPointF(edge, edge));
    layout.draw(&painter, origin + QPointF(2 * edge, 2 * edge));
  }
  painter.setPen(QColor::fromRgb(caption.colour));
  layout.draw(&painter, origin);
}

void CaptionLayer::drawOn(BitmapView frame, double opacity) const {
  if (empty()) return;
  // Opacity becomes a factor of 0..256, so 0.5 gives 128.
  const int scale = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
  if (scale == 0) return;
  const QRect shown = rect() & QRect(0, 0, frame.width, frame.height);
  for (int y = shown.top(); y <= shown.bottom(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y - position_.y()));
    Pixel* out = frame.row(y);
    for (int x = shown.left(); x <= shown.right(); ++x) {
      // Over, premultiplied: d' = s + d (1 - sa), the source scaled by the
      // opacity first.
      const QRgb s = in[x - position_.x()];
      const int alpha = (qAlpha(s) * scale) >> 8;
      if (alpha == 0) continue;
      const Pixel d = out[x];
      Pixel blended = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        // Premultiplied channels are scaled like alpha. For a channel of 200, alpha 255, scale 128
        // and destination 100: source 100, alpha 127, giving 100 + (100·128 + 127)/255 = 150. The
        // result is always opaque.
        const int source = (int((s >> shift) & 0xFF) * scale) >> 8;
        const int dest = int((d >> shift) & 0xFF);
        blended |= Pixel(std::min(255, source + (dest * (255 - alpha) + 127) / 255)) << shift;
      }
      out[x] = blended;
    }
  }
}

double captionOpacity(bool fade, std::int64_t frame, std::int64_t frames, int frameRate) {
  if (!fade) return 1.0;
  // The fade lasts at most a third of the slide: 75 frames allow at most 25. Frame 0 and the last
  // frame give 0; fewer than three frames give no fade.
  const std::int64_t fading =
      std::min<std::int64_t>(std::llround(kCaptionFadeSeconds * frameRate), frames / 3);
  if (fading <= 0) return 1.0;
  const std::int64_t fromEdge = std::min(frame, frames - 1 - frame);
  return std::clamp(double(fromEdge) / double(fading), 0.0, 1.0);
}

}  // namespace reelcraft
