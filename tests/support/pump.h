// Waiting in tests for a condition that the window layer's messages bring about.
#pragma once

#include <functional>

// Dispatches queued and due messages (and Qt's events) until done() holds;
// false on timeout.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
