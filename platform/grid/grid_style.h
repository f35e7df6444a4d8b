// A grid cell's look in Qt's terms: its colours, alignment and font. The screen's view and the
// printed page both draw through these, so that what is printed looks as what is shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <cstdint>

class QPaintDevice;

// The pixel size of the grid's font whose character cell is font_height pixels high.
int grid_font_pixel_size(int32_t font_height);

// A grid colour is 0x00BBGGRR.
QColor grid_colour(uint32_t bgr);
// A cell alignment: grid_align_centre, grid_align_right, anything else left.
Qt::Alignment grid_horizontal_alignment(int32_t alignment);
// A cell font style of grid_font_* bits.
void apply_grid_font_style(QFont& font, int32_t style);

// The font at which a cell's text fits room, in the units of device (the screen when null):
// the font itself when the text fits, else the same face at the largest smaller size that
// fits. Screen and paper both draw a cell's text through this, and the cell keeps its height.
QFont grid_fitting_font(const QFont& font, const QString& text, double room,
                        QPaintDevice* device = nullptr);
