// SPDX-License-Identifier: MIT
// The colour core's one public face: colour values, integer texts, the name
// table and the converter. Standard library only.
#pragma once

#include "colors.h"
#include "converter.h"
#include "errors.h"
#include "numbers.h"
