#pragma once
#include "a/Second.h"
