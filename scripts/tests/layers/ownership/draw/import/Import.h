#pragma once
#include "draw/Draw.h"
