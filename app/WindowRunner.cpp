#include "app/WindowRunner.h"

#include <ostream>

namespace qv {

#ifndef QV_HAS_WINDOW
int RunWindow(const Options&, std::ostream& err) {
    err << "quorvel: this build has no window; run with --headless\n";
    return 1;
}
#endif

}  // namespace qv
