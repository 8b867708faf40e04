#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

/// One child process of the office, in a process group of its own and tied
/// to the thread that started it: it gets SIGKILL when that thread's process
/// dies, so a crash of the program leaves no office behind.
class OfficeProcess
{
public:
    OfficeProcess() = default;
    /// Kills and reaps a child still running.
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    /// False when the program cannot be started (errno tells why).
    bool start(const QString &program, const QStringList &arguments);
    pid_t pid() const { return m_pid; }
    /// Whether the child is still running; reaps it once it has ended.
    bool running();
    /// Waits up to timeoutMs for the child to end; true when it has.
    bool waitForExit(int timeoutMs);
    /// SIGKILL to the child's process group, then reaps it.
    void kill();
    int exitStatus() const { return m_status; }

private:
    pid_t m_pid = -1;
    bool m_reaped = true;
    int m_status = 0;
};
