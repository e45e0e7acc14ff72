/*
 * Hands out the version text compiled in from the QV_VERSION macro.
 */
#include "platform/engine/AppPlatform.h"

#ifndef QV_VERSION
#error "QV_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace qv {

const char* BuildVersion() {
    return QV_VERSION;
}

}  // namespace qv
