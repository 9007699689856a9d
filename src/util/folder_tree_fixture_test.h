// A small folder tree for the folder tests.
#pragma once

#include <string>

namespace utiltest {

// A fresh folder holding root/{a.txt, noext, .hidden, d1/{f1, d11/{f11}},
// d2/{f2}}, each file holding its own relative name; returns root.
std::string MakeTree();

}  // namespace utiltest
