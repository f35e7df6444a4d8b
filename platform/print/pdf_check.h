// Whether a PDF document came out whole, read back before it goes anywhere.
#pragma once

#include <string_view>

// A PDF as our PDF engine writes it is whole when it ends with its end-of-file mark after a
// startxref that points at its cross-reference table, the trailer counts the table's entries,
// and every object that the table lists begins where the table says. A document cut short, or
// one that lost bytes on the way, fails one of these.
bool pdf_is_whole(std::string_view pdf);
