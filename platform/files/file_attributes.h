// A file's extended attributes, its access control list among them, given to another file.
#pragma once

// Makes the extended attributes of the file open as to those of the file open as from: the
// same names and values, and none else. False when the system refuses one (a user may not
// set every kind), and then to may hold some of them.
bool copy_extended_attributes(int from, int to);
