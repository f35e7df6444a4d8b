// The control-drawing service: one look for the buttons, check boxes, group boxes, edit
// boxes and drop-down lists of the process, also those created later.
#pragma once

#include <cstdint>

// The one look this service has; other values do nothing.
inline constexpr int32_t visual_style_standard = 3;

void apply_visual_style(int32_t style);
