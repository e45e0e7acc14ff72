// What core may include, in every spelling: its own headers, the services and
// the platform below it, and outside headers.
#include <services/ScoreManager.h>
#include <vector>

#include "../../../core/GameManager.h"
#include "core/BoardModel.h"
#include "platform/engine/Engine.h"
