#pragma once
// The system's own interface for a Windows test, included after the game's
// and Qt's headers: its macros (CreateWindow, FindWindow, min, max) would
// rename what those headers declare.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CreateWindow
#undef FindWindow
