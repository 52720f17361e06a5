// Object accounting and selection: counts of created objects, stock objects,
// deletion while selected, and what SelectObject returns.
#include "common/words.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/object_counts.h"
#include "platform/gdi/object_threads.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Checks the rules for owning GDI objects: when they count as live, when deletion is refused, what
// selecting returns, and which thread may use a handle. Most tests create objects, select them
// into a DC, and then delete them in an order that matters, since an object held by a DC cannot be
// deleted until it is deselected or the DC is gone. Counts are taken before and after, directly or
// through TallyGdiObjects, and belong to the calling thread.
TEST(GdiObjectsTest, CountsCreatedObjectsUntilDeleted) {
    GdiObjectCounts before = CountLiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 5);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
    GdiObjectCounts during = CountLiveGdiObjects();
    // The counts are compared with a baseline, not with fixed numbers, so objects that were live
    // before the test do not matter.
    EXPECT_EQ(during, (GdiObjectCounts{before.dcs + 1, before.bitmaps + 1, before.pens + 1,
                                       before.brushes + 1, before.regions + 1}));
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(CountLiveGdiObjects(), before);
    // A handle already deleted is no longer an object.
    EXPECT_FALSE(DeleteObject(pen));
    // A second deletion must report failure and not touch the counts' owner again.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjectsTest, StockObjectsAreNeverCountedNorDeleted) {
    GdiTally tally = TallyGdiObjects([] {
        for (int index :
             {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH}) {
            HGDIOBJ stock = GetStockObject(index);
            // A failed ASSERT returns from the lambda alone, so the tally checks after it still
            // run.
            ASSERT_NE(stock, nullptr);
            // Deleting a stock object reports success but has no effect: the next lookup gives the
            // same handle.
            EXPECT_TRUE(DeleteObject(stock));
            EXPECT_EQ(GetStockObject(index), stock);
        }
    });
    EXPECT_EQ(tally.created, GdiObjectCounts{});
    EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
    EXPECT_EQ(GetStockObject(99), nullptr);
    // The stock light grey brush still paints light grey after the attempt to delete it.
    TestCanvas canvas = CreateTestCanvas(2, 1);
    RECT rect{0, 0, 2, 1};
    FillRect(canvas.dc, &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), 0xC0C0C0u);
    DeleteTestCanvas(canvas);
}

TEST(GdiObjectsTest, DeletingASelectedObjectFailsAndLeavesItUsable) {
    TestCanvas canvas = CreateTestCanvas(3, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, MakeColour(0, 0, 255));
    HGDIOBJ previousPen = SelectObject(canvas.dc, pen);
    // Both objects are selected into the canvas's DC, so both deletions are refused. The line
    // drawn next shows that the pen still works.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(canvas.bitmap));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    // The line to x = 3 leaves out its end pixel, so x = 2 is the last one it paints.
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), MakeColour(0, 0, 255));
    // Selecting the old pen returns the test's pen and releases it, which lets the deletion below
    // succeed.
    EXPECT_EQ(SelectObject(canvas.dc, previousPen), pen);
    EXPECT_TRUE(DeleteObject(pen));
    DeleteTestCanvas(canvas);
}

TEST(GdiObjectsTest, SelectObjectReturnsWhatItReplaced) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ defaultPen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ defaultBrush = GetCurrentObject(dc, OBJ_BRUSH);
    HGDIOBJ defaultBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    ASSERT_NE(defaultPen, nullptr);
    ASSERT_NE(defaultBrush, nullptr);
    // A new memory DC already holds a bitmap, one pixel wide, so drawing needs a larger one
    // selected first.
    EXPECT_EQ(GetBitmapPixels(static_cast<HBITMAP>(defaultBitmap)).width, 1);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 4);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(SelectObject(dc, bitmap), defaultBitmap);
    EXPECT_EQ(SelectObject(dc, brush), defaultBrush);
    // Replacing the brush with a stock one hands it back and frees it for deletion while the DC is
    // still alive.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    // A bitmap belongs to one DC at a time.
    HDC other = CreateCompatibleDC(dc);
    // The bitmap is still selected into the first DC, so the second one gets null.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    // The call returns the former mode, so this also shows that a DC starts with ALTERNATE.
    EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
    EXPECT_EQ(SetPolyFillMode(dc, ALTERNATE), WINDING);
    DeleteDC(other);
    // Putting the default bitmap back releases the test's bitmap, which must happen before its
    // deletion.
    EXPECT_EQ(SelectObject(dc, defaultBitmap), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(dc);
}

TEST(GdiObjectsTest, DeletingADCReleasesWhatItHeld) {
    GdiTally tally = TallyGdiObjects([] {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        SelectObject(dc, bitmap);
        SelectObject(dc, pen);
        // The DC goes while the bitmap and pen are still selected. That must release them, or the
        // two deletions below would be refused.
        DeleteDC(dc);
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_TRUE(DeleteObject(bitmap));
    });
    // The order is DCs, bitmaps, pens, brushes, regions. The DC's default objects add nothing to
    // the tally.
    EXPECT_EQ(tally.created, (GdiObjectCounts{1, 1, 1, 0, 0}));
    EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
}

TEST(GdiObjectsTest, TallyShowsWhatDrawingCodeLeftBehind) {
    // Declared outside the lambda so that the pen can be deleted once the tally has been taken.
    HPEN leaked = nullptr;
    GdiTally tally = TallyGdiObjects([&] {
        // Created and deleted inside the callback, so this brush counts as 1 created and 0 left
        // alive.
        DeleteObject(CreateSolidBrush(0));
        leaked = CreatePen(PS_SOLID, 1, 0);
    });
    EXPECT_EQ(tally.created, (GdiObjectCounts{0, 0, 1, 1, 0}));
    EXPECT_EQ(tally.leftAlive, (GdiObjectCounts{0, 0, 1, 0, 0}));
    DeleteObject(leaked);
}

TEST(SurfaceDCTest, DrawsOntoTheOwnersBitmapAndKeepsIt) {
    HBITMAP surface = CreateCompatibleBitmap(nullptr, 4, 2);
    HDC dc = CreateSurfaceDC(surface);
    ASSERT_NE(dc, nullptr);
    // Selecting the bitmap the surface DC already holds is accepted and returns that same bitmap;
    // a different bitmap is refused below.
    EXPECT_EQ(SelectObject(dc, GetCurrentObject(dc, OBJ_BITMAP)), surface);
    HBITMAP other = CreateCompatibleBitmap(nullptr, 4, 2);
    EXPECT_EQ(SelectObject(dc, other), nullptr);
    // The surface cannot be deleted while a DC draws onto it.
    EXPECT_FALSE(DeleteObject(surface));
    // A second surface DC may share the bitmap; a memory DC may not take it.
    HDC second = CreateSurfaceDC(surface);
    ASSERT_NE(second, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(memory, surface), nullptr);
    // Drawn through one DC and read through the other, which proves that both share the same
    // pixels.
    SetPixel(dc, 3, 1, MakeColour(1, 2, 3));
    EXPECT_EQ(GetPixel(second, 3, 1), MakeColour(1, 2, 3));
    // Both surface DCs must be gone before the memory DC can take the bitmap.
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteDC(dc));
    // The bitmap is 4 pixels wide, so (3, 1) is at index 1 * 4 + 3 = 7.
    EXPECT_EQ(GetBitmapPixels(surface).pixels[7], 0xFF010203u);
    // Once free, a memory DC may hold it, and then no surface DC may.
    EXPECT_NE(SelectObject(memory, surface), nullptr);
    EXPECT_EQ(CreateSurfaceDC(surface), nullptr);
    // Deleting the memory DC releases the surface, so the owner can delete it.
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(surface));
    EXPECT_TRUE(DeleteObject(other));
}

TEST(GdiObjectsTest, RefusesWhatItCannotDraw) {
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    const POINT one[] = {{0, 0}};
    // A single point makes no polygon, so the call fails.
    EXPECT_FALSE(Polygon(dc, one, 1));
    // An unknown mode returns 0 instead of the former mode.
    EXPECT_EQ(SetPolyFillMode(dc, 9), 0);
    DeleteDC(dc);
}

// A refused argument that this layer does not implement is named on standard
// error, once per kind in the process: no other test may refuse these values.
TEST(GdiObjectsTest, RefusedCallsNameTheArgumentOnce) {
    TestCanvas canvas = CreateTestCanvas(2, 2);
    TestCanvas source = CreateTestCanvas(2, 2);
    TRIVERTEX corners[3] = {{0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    // Pairs the exact line expected on standard error with a call that returns true when it is
    // refused.
    struct Case {
        const char* line;
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"CreatePen refused: style 7 (0x7) is not implemented\n",
         [] { return CreatePen(7, 1, 0) == nullptr; }},
        {"CreatePen refused: width 3 (0x3) is not implemented\n",
         [] { return CreatePen(PS_SOLID, 3, 0) == nullptr; }},
        {"GetStockObject refused: index 7 (0x7) is not implemented\n",
         [] { return GetStockObject(7) == nullptr; }},
        {"GetCurrentObject refused: type 6 (0x6) is not implemented\n",
         [&] { return GetCurrentObject(canvas.dc, 6) == nullptr; }},
        {"BitBlt refused: rop 8913094 (0x8800c6) is not implemented\n",
         [&] { return !BitBlt(canvas.dc, 0, 0, 2, 2, source.dc, 0, 0, 0x008800C6); }},
        {"GradientFill refused: mode 1 (0x1) is not implemented\n",
         [&] { return !GradientFill(canvas.dc, corners, 3, &triangle, 1, 1); }},
    };
    for (const Case& c : cases) {
        // Runs the call twice: the first refusal must print the line and the second must print
        // nothing, though both are refused.
        for (const char* expected : {c.line, ""}) {
            // Capture starts just before the call and ends when the text is read, so output from
            // the canvas setup is not included.
            testing::internal::CaptureStderr();
            EXPECT_TRUE(c.refused()) << c.line;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.line;
        }
    }
    DeleteTestCanvas(source);
    DeleteTestCanvas(canvas);
}

// A handle is its thread's; handing it over moves it, with its tally, to the
// thread that takes it over, which draws through it.
TEST(GdiObjectsTest, ObjectsMoveBetweenThreadsOnlyByHandOver) {
    const GdiObjectCounts before = CountLiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    SelectObject(dc, bitmap);
    // Joined at once, so the threads take turns and the checks need no locking.
    std::thread([dc] { EXPECT_FALSE(DeleteDC(dc)) << "another thread's handle"; }).join();

    EXPECT_FALSE(HandOverGdiObject(GetStockObject(WHITE_BRUSH)));
    // This thread still owns the DC, and taking over works just for a handle that has been handed
    // over.
    EXPECT_FALSE(TakeOverGdiObject(dc)) << "not handed over";
    ASSERT_TRUE(HandOverGdiObject(dc));
    EXPECT_FALSE(HandOverGdiObject(dc)) << "no longer this thread's";
    // The DC still exists but no longer counts for this thread, so its tally is back at the
    // baseline.
    EXPECT_EQ(CountLiveGdiObjects().dcs, before.dcs);
    std::thread([dc] {
        ASSERT_TRUE(TakeOverGdiObject(dc));
        // The new thread's own count starts at zero, so 1 is the DC it has just taken over.
        EXPECT_EQ(CountLiveGdiObjects().dcs, 1);
        EXPECT_EQ(CountCreatedGdiObjects().dcs, 0) << "taken over, not created";
        const RECT all{0, 0, 4, 4};
        // The bitmap was not handed over itself; it stays selected into the DC, and drawing
        // reaches it that way.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Handed back before the thread ends, so that the first thread can take it over again and
        // delete it.
        EXPECT_TRUE(HandOverGdiObject(dc));
    }).join();
    EXPECT_FALSE(TakeOverGdiObject(nullptr));
    ASSERT_TRUE(TakeOverGdiObject(dc));
    EXPECT_FALSE(TakeOverGdiObject(dc)) << "taken once";
    // The white that the other thread painted is visible here, so the bitmap stayed with the DC
    // through both moves.
    EXPECT_EQ(GetPixel(dc, 3, 3), 0xFFFFFFu);
    // The DC goes first, since it still holds the bitmap deleted next.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(CountLiveGdiObjects(), before);
}

} // namespace
