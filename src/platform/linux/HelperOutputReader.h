#pragma once

#include "HelperOutputLog.h"

#include <QObject>

class QSocketNotifier;

namespace platform::linuxbackend {

// A helper's output, read from its pipe as it comes and written to the day's log through
// a HelperOutputLog. Reads on the thread it lives on, never waiting: a few chunks each
// time the pipe has some, so a helper printing without pause costs that thread little
// (and waits itself while the pipe is full). Takes the pipe's non-blocking read end `fd`
// over; its end, or this object's, ends the output.
class HelperOutputReader final : public QObject {
public:
    HelperOutputReader(int fd, QObject *parent);
    ~HelperOutputReader() override;

private:
    void read(int chunks);
    void finish();

    int m_fd;
    QSocketNotifier *m_notifier;
    HelperOutputLog m_log;
};

} // namespace platform::linuxbackend
