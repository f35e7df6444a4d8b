#pragma once

#include <string>
#include <vector>

// A growable array of owned texts (1-based in the algorithms, 0-based here).
using text_array = std::vector<std::string>;
// Question texts such as "3+4=" or "2+3×4=".
using question_pool = text_array;
