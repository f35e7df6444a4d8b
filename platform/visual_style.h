// The control-drawing service: one look for the buttons, check boxes, group boxes, edit
// boxes and drop-down lists of the process, also those created later.
#pragma once

#include <cstdint>

// Style 3 is the one look this service has; other values do nothing.
void apply_visual_style(int32_t style);
