// Our own addition to the drawing layer, with no Win32 counterpart: tallies of
// the objects created through the Win32 calls, so that a test can see what a
// routine created and whether it leaked.
#pragma once

// The calling thread's live objects (those it created or took over, see
// object_threads.h) created through the Win32 calls; stock objects are not counted.
struct GdiObjectCounts {
    int dcs;
    int bitmaps;
    int pens;
    int brushes;
    int regions;
    friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};

GdiObjectCounts CountLiveGdiObjects();

// Objects that the calling thread created through the Win32 calls since it started, deleted or not.
GdiObjectCounts CountCreatedGdiObjects();

// For the object table: an object of the kind tallied in the given field
// becomes live in the calling thread, arrives from another thread, or ends
// its life (or its time) in the calling thread.
void CountGdiObjectCreation(int GdiObjectCounts::*kind);
void CountGdiObjectArrival(int GdiObjectCounts::*kind);
void CountGdiObjectDeletion(int GdiObjectCounts::*kind);
