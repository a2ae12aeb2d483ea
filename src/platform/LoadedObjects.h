// The shared objects loaded into this process, so a checker can see what a library pulled in.
#pragma once

#include <string>
#include <vector>

// The file paths of every loaded object, the program itself left out.
std::vector<std::string> loadedObjectPaths();
