#pragma once

// The screens tool run as a program, as a user or `make test` runs it.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the tool (QX_SCREENS_EXE) with `args` in `env`. A run still going after
// `timeoutMs` is killed and reads as exit code -1.
inline ToolRun runScreensTool(const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QX_SCREENS_EXE), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timed out"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
