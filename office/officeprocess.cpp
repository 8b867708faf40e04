/*
 * Starts the office as a child process and follows it until it is reaped. start builds argv and an
 * environment with a UTF-8 character type before forking. The child then puts itself in its own
 * process group, asks for SIGKILL when its parent dies, points stdin, stdout and stderr at
 * /dev/null and closes inherited descriptors before execve. running polls with a non-blocking
 * waitpid, waitForExit polls it every 10 ms, and kill signals the group and then blocks until the
 * child is reaped. m_reaped makes each child reaped once and makes start refuse while one is live.
 */
#include "office/officeprocess.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The child inherits our environment except what would make the office read
// file names in another encoding than the URLs we hand it.
std::vector<QByteArray> childEnvironment()
{
    std::vector<QByteArray> env;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        const bool ctype = entry.startsWith("LC_ALL=") || entry.startsWith("LC_CTYPE=");
        const QByteArray value = entry.mid(entry.indexOf('=') + 1).toLower();
        // An LC_ALL or LC_CTYPE entry whose value names no UTF-8 is dropped:
        // "LC_ALL=de_DE.ISO-8859-1" is skipped, while "LC_CTYPE=en_US.UTF-8" is kept.
        if (ctype && !value.contains("utf-8") && !value.contains("utf8"))
            continue;
        env.push_back(entry);
    }
    env.push_back(QByteArrayLiteral("LC_CTYPE=C.UTF-8"));
    return env;
}

void closeInheritedDescriptors()
{
#ifdef SYS_close_range
    // close_range closes every descriptor from 3 upward; where it fails, the loop below closes up
    // to the soft limit, or 4096 when the limit is unlimited, never past 65536.
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0)
        return;
#endif
    struct rlimit limit;
    long top = 4096;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        top = static_cast<long>(limit.rlim_cur);
    for (long fd = 3; fd < top && fd < 65536; ++fd)
        close(static_cast<int>(fd));
}

} // namespace

OfficeProcess::~OfficeProcess()
{
    if (!m_reaped)
        kill();
}

bool OfficeProcess::start(const QString &program, const QStringList &arguments)
{
    if (!m_reaped)
        return false;
    const QByteArray path = program.toLocal8Bit();
    if (access(path.constData(), X_OK) != 0)
        return false;

    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<QByteArray> args;
    args.push_back(path);
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env = childEnvironment();
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, so the death signal would never come;
        // the child exits instead.
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        closeInheritedDescriptors();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Set in the parent as well, so the group exists for kill(-pid) whichever process runs first
    // after fork.
    setpgid(child, child);
    m_pid = child;
    m_reaped = false;
    m_status = 0;
    return true;
}

bool OfficeProcess::running()
{
    if (m_reaped)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    // ECHILD means the child is already gone and no longer waitable, so it counts as ended.
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_reaped = true;
        m_status = status;
        return false;
    }
    return true;
}

bool OfficeProcess::waitForExit(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (running()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

void OfficeProcess::kill()
{
    if (m_reaped)
        return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // Retries only on EINTR; the status stays 0 if waitpid fails otherwise.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_status = status;
}
