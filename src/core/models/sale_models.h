#pragma once

#include "core/models/json_read.h"
