#pragma once
// Lays PNG pictures out on one sheet, scaled up without smoothing, on a dark
// checked ground that shows where they are transparent: for looking at what
// the asset tools made. An entry "path@x,y,w,h" shows a part of a picture.

#include <string>
#include <vector>

namespace tools {

bool writeContactSheet(const std::string& output, int scale, const std::vector<std::string>& pictures);

}  // namespace tools
