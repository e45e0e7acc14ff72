// Planted: core reaching the board by a quoted path from the root.
#include "board/DotManager.h"
