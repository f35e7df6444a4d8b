// The up-down number box of our dialogs.
#pragma once

class QSpinBox;

// A box for a whole number from minimum to maximum, starting at value. Like a desktop
// dialog's box, it selects its whole text when it gets the focus as its dialog opens or by
// Tab, so that what is typed replaces it; a click still places the cursor.
QSpinBox* new_number_box(int minimum, int maximum, int value);
