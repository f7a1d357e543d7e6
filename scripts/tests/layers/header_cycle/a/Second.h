#pragma once

#include "a/Third.h"
