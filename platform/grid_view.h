// The grid control on screen: a table view over the grid model.
#pragma once

#include <cstdint>

class QWidget;
struct grid;

// A view of g as a child of parent. It redraws once after a burst of model changes, when
// the event loop runs next, so that a handler's thousands of operations cost one refresh.
QWidget* create_grid_view(grid& g, QWidget* parent);
// Brings every view up to date with its model at once (tests, benchmarks).
void refresh_grid_views();
// The pixel size of the grid's font whose character cell is font_height pixels high.
int grid_font_pixel_size(int32_t font_height);
