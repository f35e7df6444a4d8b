#include "sheet_window/window_settings.h"

#include <type_traits>

namespace {

using design_rows = std::map<std::string_view, const control_design*, std::less<>>;

// The kind of the design rows whose handle is a Handle.
template <typename Handle>
constexpr control_kind kind_of_handle() {
  if constexpr (std::is_same_v<Handle, edit_box>) return control_kind::edit_box;
  if constexpr (std::is_same_v<Handle, check_box>) return control_kind::check_box;
  if constexpr (std::is_same_v<Handle, combo_box>) return control_kind::combo_box;
}

// The control of that name when the design made it of that kind, else none: a name that
// is not a control of the window, or one of another kind, reads as an empty control would.
template <typename Handle>
const Handle* find_control(const design_rows& rows, std::string_view name) {
  const auto found = rows.find(name);
  if (found == rows.end()) return nullptr;
  const control_design& row = *found->second;
  if (row.kind != kind_of_handle<Handle>() || row.handle == nullptr) return nullptr;
  // The kind is the one the handle was made as.
  return static_cast<const Handle*>(row.handle);
}

}  // namespace

window_settings_source::window_settings_source(const window_design& design) {
  for (const control_design& row : design.controls) rows_.emplace(row.name, &row);
}

std::string window_settings_source::edit_box_prop_content(std::string_view name) {
  const edit_box* box = find_control<edit_box>(rows_, name);
  return box != nullptr ? ::edit_box_prop_content(*box) : std::string();
}

int32_t window_settings_source::check_box_prop_checked(std::string_view name) {
  const check_box* box = find_control<check_box>(rows_, name);
  return box != nullptr ? ::check_box_prop_checked(*box) : 0;
}

int32_t window_settings_source::combo_box_prop_current_index(std::string_view name) {
  const combo_box* list = find_control<combo_box>(rows_, name);
  return list != nullptr ? ::combo_box_prop_current_index(*list) : -1;
}

std::string window_settings_source::cmd_combo_item_text(std::string_view name, int32_t index) {
  const combo_box* list = find_control<combo_box>(rows_, name);
  return list != nullptr ? ::cmd_combo_item_text(*list, index) : std::string();
}
