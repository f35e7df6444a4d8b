// Does not compile, and must not: what sheet_window/ sees has no Qt header. A test builds this
// file with sheet_window's include directories and passes only when the compiler finds no
// <QWidget>.
#include <QWidget>
