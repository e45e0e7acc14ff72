#pragma once
#include <iosfwd>

#include "app/Options.h"

namespace qv {

/// Opens the window and plays until it is closed; returns the exit status.
int RunWindow(const Options& options, std::ostream& err);

}  // namespace qv
