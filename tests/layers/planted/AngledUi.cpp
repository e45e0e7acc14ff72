// Planted: core reaching the screens by an angled path.
#include <ui/UIManager.h>
