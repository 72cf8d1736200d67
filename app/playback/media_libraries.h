// Start and release of the display library and the engine, once for the
// whole program.
#pragma once

// The display library first, then the engine (which draws through it).
void InitMediaLibraries();
// The reverse order.
void UnInitMediaLibraries();
