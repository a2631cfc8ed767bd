/*
 * Wraps a function in a custom event and sends it to a short-lived receiver, which runs it before
 * sendEvent returns.
 */
#include "ownevent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

class WorkEvent : public QEvent
{
public:
    explicit WorkEvent(const std::function<void()> &work)
        : QEvent(workType())
        , m_work(work)
    {
    }

    static Type workType()
    {
        // Registered on the first call and then kept, so that sender and receiver compare the same
        // number.
        static const auto type = Type(registerEventType());
        return type;
    }

    void run() const { m_work(); }

private:
    // Not a copy: the event must not outlive the caller's function.
    const std::function<void()> &m_work;
};

class WorkReceiver : public QObject
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() != WorkEvent::workType())
            return QObject::event(event);
        static_cast<WorkEvent *>(event)->run();
        return true;
    }
};

} // namespace

void runAsOwnEvent(const std::function<void()> &work)
{
    WorkReceiver receiver;
    WorkEvent event(work);
    QCoreApplication::sendEvent(&receiver, &event);
}
