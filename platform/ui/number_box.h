// The up-down number box of our dialogs.
#pragma once

class QSpinBox;

// A box for a whole number from minimum to maximum, starting at value. Like a desktop
// dialog's box, it selects its whole text when it gets the focus as its dialog opens or by
// Tab, so that what is typed replaces it; a click still places the cursor. Every digit typed
// is kept: a number out of range becomes the nearer of minimum and maximum when the box is
// left, Enter is pressed or the value is read with number_box_value.
QSpinBox* new_number_box(int minimum, int maximum, int value);
// The box's number, with what was typed last taken in first: a dialog's button pressed by
// its shortcut leaves the focus in the box.
int number_box_value(QSpinBox* box);
