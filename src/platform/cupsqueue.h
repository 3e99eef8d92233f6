#pragma once
// What the printing system says of a queue and of the last job handed to it. The system's printing
// library is asked directly (it is loaded by the print support already): Qt hands a finished job to
// the queue without reporting whether the queue took it.
#include <QString>

namespace cupsqueue {

enum class State {
    Accepting,     // the queue takes jobs
    NotAccepting,  // the queue exists but refuses jobs
    Paused,        // the queue takes jobs but holds them until it is resumed (cupsdisable, or stopped)
    Missing,       // no such queue, or the printing system does not answer
    Unknown,       // the printing library is not there to ask
};

// The state of the named queue now. Asking also clears the error of the last request.
State queueState(const QString& queue);

// True when the last request this thread made to the printing system (such as handing over a job)
// was refused or could not be made.
bool lastRequestFailed();

} // namespace cupsqueue
