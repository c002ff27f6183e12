#pragma once
// A run started by a drop or by a file dialog waits for the event loop (a
// zero-delay timer), as it does on a desktop. A test that drops files or
// answers an open dialog calls run_deferred_starts() before it looks at the
// run's effects.
#include <QCoreApplication>
#include <QEventLoop>

#include "ui/action_button.h"

namespace qvtest {

// Lets the event loop run until no start waits any more; a start that
// schedules another is run too.
inline void run_deferred_starts()
{
    for (int round = 0; round < 100 && qv::waiting_starts() > 0; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qvtest
