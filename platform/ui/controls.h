// The window's controls as small handles, read and written through their properties.
// The Qt widgets stay behind this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
struct grid;

// Every handle names one widget; an unloaded handle holds none and reads as empty.
struct control {
  QWidget* widget = nullptr;
};
struct edit_box : control {};
struct check_box : control {};
struct combo_box : control {};
struct button : control {};
struct label : control {};
struct group_box : control {};

// The text of the box; writing replaces it.
std::string edit_box_prop_content(const edit_box& box);
void edit_box_prop_content(edit_box& box, std::string_view text);
// 1 when ticked.
int32_t check_box_prop_checked(const check_box& box);
void check_box_prop_checked(check_box& box, int32_t checked);
// The selected item's 0-based index, -1 for none.
int32_t combo_box_prop_current_index(const combo_box& list);
void combo_box_prop_current_index(combo_box& list, int32_t index);
// The item's text; the empty text for an index out of range.
std::string cmd_combo_item_text(const combo_box& list, int32_t index);
int32_t combo_box_item_count(const combo_box& list);
std::string control_prop_caption(const control& c);
bool control_prop_enabled(const control& c);
bool control_prop_visible(const control& c);

// Edit boxes' input modes. Both take only digits, "-" and control characters typed from the
// keyboard; an integer box also rewrites its text as a whole number when it loses the focus.
inline constexpr int32_t input_mode_digits = 3;
inline constexpr int32_t input_mode_integer = 7;

// The rewrite of an integer box when it loses the focus: the text read as a 64-bit
// integer, clamped to 32 bits, "%d", "0" becoming the empty text.
std::string integer_input_text(std::string_view text);

// How load_startup_window makes the window and its controls.
enum class control_kind { grid, group_box, label, edit_box, combo_box, check_box, button };

inline constexpr int32_t state_visible = 1;
inline constexpr int32_t state_disabled = 2;
inline constexpr int32_t state_tab_stop = 4;

// A handler carries what it works on: it is bound to its window object.
using event_handler = std::function<void()>;

struct control_design {
  control_kind kind;
  std::string_view name;
  std::string_view caption;  // caption, or the contents at start
  int32_t left, top, width, height;
  int32_t state;            // state_* bits
  std::string_view parent;  // a control's name; empty: the window
  event_handler handler;    // clicked for a button, lost focus for an edit box
  control* handle;          // filled by load_startup_window; none for the grid
  int32_t input_mode = 0;   // edit boxes: input_mode_*
  int32_t checked = 0;      // check boxes: 1 ticked; drop-down lists: the selected index
  std::vector<std::string_view> items = {};  // drop-down lists
  uint32_t text_colour = 0x00000000;         // labels, 0x00BBGGRR
  bool wrapped = false;                      // labels
  grid* model = nullptr;                     // the grid's model, for the grid
};

struct window_design {
  std::string_view caption;
  // The outer size, frame and caption bar included, centres the window on the screen.
  int32_t outer_width, outer_height;
  // The client area, in which the controls' positions are given, is the window's fixed size:
  // the toolkit adds the frame of the desktop in use around it.
  int32_t client_width, client_height;
  std::vector<control_design> controls;
  event_handler created;
};

// The top-level window.
struct top_level_window {
  QWidget* widget = nullptr;
};

// Makes the widget of one design row as a child of parent and fills its handle.
QWidget* create_control_widget(control_design& design, QWidget* parent);
