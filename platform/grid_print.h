// The grid control's own printing and its modal print preview.
#pragma once

struct grid;

// The print dialog, then every page; failures are reported in error boxes.
void grid_print(const grid& g);
// A modal preview window; returns when the user closes it.
void grid_print_preview(const grid& g);
