// The designs of the ten shipped levels, easiest first.
#pragma once

#include "tools/levelgen/Course.h"

namespace gpr::levelgen {

struct Design {
    Course course;
    Ground ground;
};

// Level n, 1 ... 10.
Design MakeLevel(int n);

}  // namespace gpr::levelgen
