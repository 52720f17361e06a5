// Our own addition to the drawing layer, with no Win32 counterpart: GDI
// handles and threads. A handle belongs to the thread that created it, and
// only that thread may use it (look-ups take no lock). Stock objects serve
// every thread. A thread that wants another to draw through one of its
// objects hands the object over, and the other thread takes it over; the
// object's tallies (object_counts.h) move with it.
#pragma once

#include "platform/win32.h"

// The calling thread gives up a live object of its own, which is then
// no thread's until one takes it over. FALSE for a stock object or a
// handle that is not the calling thread's.
BOOL HandOverGdiObject(HGDIOBJ object);

// The calling thread takes over an object that a thread handed over. FALSE
// for any other handle.
BOOL TakeOverGdiObject(HGDIOBJ object);
