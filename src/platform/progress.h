#pragma once

#include <QtGlobal>

/// What a long piece of work tells about how far it has come, and how it
/// learns that the user wants it stopped.
class Progress
{
public:
    virtual ~Progress() = default;

    /// The work has total units; 0 when it cannot tell, which shows the work
    /// only as busy and offers no way to stop it.
    virtual void start(qint64 total) = 0;
    /// Work of unknown size that can still be stopped at any point: shown as
    /// busy, with the button to cancel it.
    virtual void startCancellable() = 0;
    /// Work of unknown size that cannot be stopped and began elapsed
    /// milliseconds ago: shown as busy, at the time it would have been had
    /// the progress started with the work.
    virtual void startBusySince(qint64 elapsed) = 0;
    /// Work that cannot be stopped and is known to run long, done in one call
    /// that reports nothing: shown as busy at once, until the progress goes.
    virtual void showBusy() = 0;
    /// The rest of the work cannot be stopped and tells no measure, such as
    /// putting a written file in place: from here on shown as busy, without
    /// a way to stop it, and still on the clock started before, so that
    /// progress not shown yet shows at the time it would have.
    virtual void continueBusy() = 0;

    /// done units are finished (for work of unknown size, any count that
    /// grows); false once the user has cancelled, and from then on.
    virtual bool advance(qint64 done) = 0;
};
