/*
 * Drains a helper's output pipe in bounded bursts and feeds each chunk through a HelperOutputLog,
 * writing the lines it returns to the day's log. Each notifier wakeup reads at most four 64 KiB
 * chunks. Destruction reads up to sixteen more, then finish() closes the pipe once and writes the
 * log's closing lines.
 */
#include "HelperOutputReader.h"

#include "PZLog.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace platform::linuxbackend {
namespace {

constexpr int kChunksAtATime = 4;
constexpr int kChunksAtTheEnd = 16;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void writeAll(const QStringList &lines)
{
    for (const QString &line : lines)
        writeLog(line);
}

} // namespace

HelperOutputReader::HelperOutputReader(int fd, QObject *parent)
    : QObject(parent), m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { read(kChunksAtATime); });
}

HelperOutputReader::~HelperOutputReader()
{
    // What the helper wrote before it ended.
    read(kChunksAtTheEnd);
    finish();
}

void HelperOutputReader::read(int chunks)
{
    static std::array<char, 64 * 1024> buffer;
    while (m_fd >= 0 && chunks > 0) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n > 0) {
            --chunks;
            writeAll(m_log.take(buffer.data(), n, nowMs()));
        } else if (n == 0 || errno != EINTR) {
            if (n == 0 || errno != EAGAIN)
                finish();
            return;
        }
    }
}

void HelperOutputReader::finish()
{
    if (m_fd < 0)
        return;
    // Disabled before the close so the notifier never fires on a closed descriptor. m_fd = -1
    // makes later calls, the destructor's included, return at once.
    m_notifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    writeAll(m_log.end(nowMs()));
}

} // namespace platform::linuxbackend
