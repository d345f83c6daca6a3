#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The fields of /proc/<pid>/stat after the command name, which may hold spaces and
// parentheses: the state first ("T" when stopped), then the parent's id, and so on.
// Empty once the process is gone.
inline QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}
