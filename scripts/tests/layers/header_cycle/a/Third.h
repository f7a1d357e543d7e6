#pragma once
#include "a/Leaf.h"
#include "a/First.h"
