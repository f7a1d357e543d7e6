// app/NewApplication.h - the maker of the program's application object.
#pragma once

class KApplication;

/// The program's application object (the caller, the program entry, runs its start-up and its
/// tear-down). First lets every scene made from then on own a render session.
KApplication* NewApplication();
