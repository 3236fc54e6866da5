// SPDX-License-Identifier: MIT
// All of the flat look and feedback kit.
#pragma once

#include "flatbutton.h"
#include "flatedit.h"
#include "flatfonts.h"
#include "flatform.h"
#include "flathint.h"
#include "flatlinklabel.h"
#include "flatpalette.h"
#include "flatpanel.h"
#include "flatresources.h"
#include "flatsound.h"
#include "flattitlebar.h"
#include "flatwindow.h"
#include "systemcolors.h"
