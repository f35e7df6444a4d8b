// A window object's arrays: created empty with the object, freed by the exit routine at
// program end.
#include "generation/global_arrays.h"

void init_global_arrays(global_arrays& arrays) {
  arrays = global_arrays();
}

// Assigning empty arrays releases the texts and the storage, not only the texts.
void free_global_arrays(global_arrays& arrays) {
  arrays = global_arrays();
}
