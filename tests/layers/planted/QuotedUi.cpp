// Planted: core reaching the screens by a quoted path from the root.
#include "ui/UIManager.h"
