/*
 * Notes on a suspending sequence's promise what it waits for: a time on the scaled clock, or the
 * frame the wait began in.
 */
#include "platform/time/Sequence.h"

#include "platform/time/Time.h"

namespace gpr {

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = SequenceWait::Seconds;
    h.promise().resumeAt = Time::timeAsDouble() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = SequenceWait::NextFrame;
    h.promise().frame = Time::frameCount();
}

}  // namespace gpr
