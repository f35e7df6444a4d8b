/*
 * Starts the program; what application_entry returns becomes the exit code.
 */
#include "sheet_window/application_entry.h"

int main() {
  return application_entry();
}
