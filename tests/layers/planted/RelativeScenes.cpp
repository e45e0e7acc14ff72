// Planted: core reaching the scene by a relative path that passes through core.
#include "../../../core/../scenes/GameScene.h"
