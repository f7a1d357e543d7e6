// Test helper: the UI defaults as they were when the object was made come back when it goes, so
// that a test may set colours and looks of its own.
#pragma once

#include "framework/KUIDefaults.h"

class TSavedUIDefaults {
public:
    TSavedUIDefaults() : fSaved(GetUIDefaults()) {}
    ~TSavedUIDefaults() { GetUIDefaults() = fSaved; }
    TSavedUIDefaults(const TSavedUIDefaults&) = delete;
    TSavedUIDefaults& operator=(const TSavedUIDefaults&) = delete;

private:
    KUIDefaults fSaved;
};
