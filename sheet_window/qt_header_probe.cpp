// Does not compile, and must not: sheet_window/ sees no Qt header. A test builds this file with
// sheet_window's include directories and passes only when the compiler finds no <QWidget>.
#include <QWidget>
