// Planted: core reaching the screens by a path relative to this file.
#include "../../../ui/UIManager.h"
