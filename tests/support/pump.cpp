// The message pump of the tests.
#include "tests/support/pump.h"

#include "platform/user/message_queue.h"

#include <QTest>

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            DispatchPendingMessages();
            return done();
        },
        timeoutMs);
}
