// The batch renderer's progress line: on standard error when it is a
// terminal, once the work has taken more than a second, redrawn in place.
#pragma once

#include <cstdint>

// Starts the clock and, when standard error is a terminal, the thread that
// draws the line ten times a second from the second second on (no line when
// the thread cannot be started).
void StartProgressLine();

// The stage shown from now on ("triangulating"), with total steps (0: none counted).
void SetProgressStage(const char* stage, std::int64_t total);

// Calls watch (null: nothing) with every stage set from now on, on the
// thread that sets it; tests follow the stages so.
void WatchProgressStages(void (*watch)(const char* stage));

// One more step of the stage done; any thread may call it.
void AdvanceProgress();

// Stops the thread and clears the line if one was drawn.
void EndProgressLine();
