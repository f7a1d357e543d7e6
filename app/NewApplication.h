// app/NewApplication.h - the maker of the program's application object.
#pragma once

class KApplication;

/// The program's application object (the caller, the program entry, runs its start-up and its
/// tear-down).
KApplication* NewApplication();
