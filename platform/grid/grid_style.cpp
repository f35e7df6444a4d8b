#include "platform/grid/grid_style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <limits>
#include <map>

#include "platform/grid/grid.h"

int grid_font_pixel_size(int32_t font_height) {
  static std::map<int32_t, int> sizes;
  auto found = sizes.find(font_height);
  if (found != sizes.end()) return found->second;
  QFont font = QApplication::font();
  int size = std::max(font_height, 1);
  for (; size > 1; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= font_height) break;
  }
  sizes.emplace(font_height, size);
  return size;
}

QColor grid_colour(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

Qt::Alignment grid_horizontal_alignment(int32_t alignment) {
  switch (alignment) {
    case grid_align_centre:
      return Qt::AlignHCenter;
    case grid_align_right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

void apply_grid_font_style(QFont& font, int32_t style) {
  font.setBold((style & grid_font_bold) != 0);
  font.setItalic((style & grid_font_italic) != 0);
  font.setUnderline((style & grid_font_underline) != 0);
  font.setStrikeOut((style & grid_font_strike_out) != 0);
}

QFont grid_fitting_font(const QFont& font, const QString& text, double room, QPaintDevice* device) {
  const auto metrics = [device](const QFont& f) {
    return device != nullptr ? QFontMetricsF(f, device) : QFontMetricsF(f);
  };
  const auto width = [&](const QFont& f) { return metrics(f).horizontalAdvance(text); };
  if (text.isEmpty()) return font;
  // Laying a text out costs far more than adding up its characters' advances, and the sum
  // is its width but for kerning: a text whose sum leaves a margin is known to fit. Characters
  // drawn from a fallback font have no advance here.
  const QFontMetricsF given_metrics = metrics(font);
  double advances = 0;
  for (const QChar c : text) {
    if (!given_metrics.inFont(c)) {
      advances = std::numeric_limits<double>::infinity();
      break;
    }
    advances += given_metrics.horizontalAdvance(c);
  }
  if (advances <= room * 0.98) return font;
  double wide = given_metrics.horizontalAdvance(text);
  // A text without width (only zero-width spaces, say) draws nothing and fits any cell, even
  // one narrower than its margins; shrinking it could only divide by its zero width.
  if (wide <= room || wide <= 0) return font;
  room = std::max(room, 0.0);  // a cell narrower than its margins has no room
  // A text's width grows about in proportion to its size, so the first guess mostly fits.
  QFont fitted = font;
  if (font.pixelSize() > 0) {
    const int given = font.pixelSize();
    int size = given;
    while (wide > room && size > 1) {
      size = std::clamp(static_cast<int>(size * room / wide), 1, size - 1);
      fitted.setPixelSize(size);
      wide = width(fitted);
    }
    // Hinting makes widths step unevenly: a size above the guess may fit as well.
    QFont larger = fitted;
    while (size + 1 < given) {
      larger.setPixelSize(size + 1);
      if (width(larger) > room) break;
      fitted = larger;
      ++size;
    }
    return fitted;
  }
  constexpr double smallest_points = 0.5;
  double size = font.pointSizeF();
  for (int step = 0; step < 8 && wide > room && size > smallest_points; ++step) {
    size = std::max(smallest_points, size * room / wide * 0.999);
    fitted.setPointSizeF(size);
    wide = width(fitted);
  }
  return fitted;
}
