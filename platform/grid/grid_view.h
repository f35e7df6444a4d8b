// The grid control on screen: a table view over the grid model.
#pragma once

class QWidget;
struct grid;

// A view of g as a child of parent. It redraws once after a burst of model changes, when
// the event loop runs next, so that a handler's thousands of operations cost one refresh.
QWidget* create_grid_view(grid& g, QWidget* parent);
// Brings every view up to date with its model at once (tests, benchmarks).
void refresh_grid_views();
