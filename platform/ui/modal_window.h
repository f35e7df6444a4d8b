// How every modal box and dialog of ours is set up for the window manager, in one place.
#pragma once

class QDialog;
class QString;
class QWidget;

// The window that a modal window opened now blocks in front of: the modal window in front,
// else the active window, else the first window of the application that is shown.
QWidget* modal_owner();

// Before the dialog is first shown: it blocks every window of the application; it belongs to
// its parent window, or to modal_owner() when it has none, so that the window manager keeps
// the two together (minimised together, restored together, the dialog in front); its title
// bar offers close only; and as it opens its size is fixed at the size it opens with, made
// wide enough for its caption.
void prepare_modal_window(QDialog& dialog);

// The least width of a window whose title bar shows the caption whole: the caption in the
// title font, and room for the window's icon and the buttons of a title bar on both sides,
// since a window manager keeps the caption centred between them.
int caption_fitting_width(const QString& caption);
