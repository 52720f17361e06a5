// Our own addition to the drawing layer, with no Win32 counterpart: tallies of
// the objects created through the Win32 calls, so that a test can see what a
// routine created and whether it leaked.
#pragma once

// Live objects created through the Win32 calls; stock objects are not counted.
struct GdiObjectCounts {
    int dcs;
    int bitmaps;
    int pens;
    int brushes;
    int regions;
    friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};

GdiObjectCounts CountLiveGdiObjects();

// Objects created through the Win32 calls since the start of the process, deleted or not.
GdiObjectCounts CountCreatedGdiObjects();

// For the object table: an object of the kind tallied in the given field
// becomes live, or ends its life.
void CountGdiObjectCreation(int GdiObjectCounts::*kind);
void CountGdiObjectDeletion(int GdiObjectCounts::*kind);
