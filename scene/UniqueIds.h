// scene/UniqueIds.h - the process-wide id counter that scene nodes and masters share.
//
// Every scene node and every master takes the next value when it is constructed, so a master
// made between two nodes takes the id between theirs.
#pragma once

#include <cstdint>

/// Answers the counter's value (0 for the first call) and advances it by one. Any thread.
uint32_t TakeNextUniqueId();
