// Idle screen logic.
#pragma once

#include "IdleScreen/IdleScreenController.h"
#include "IdleScreen/IdleScreenModel.h"
