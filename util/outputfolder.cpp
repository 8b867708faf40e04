/*
 * Makes a private folder beside a target path, lets another writer fill a file there under the
 * target's own name, then moves that file into place or removes the folder. open() must succeed
 * first: copyIn() and commit() return false while m_folder is empty. commit(), a reopen, a
 * move-assignment and the destructor all call discard(), so the folder is removed whether the
 * output is kept or dropped. Each failure leaves a reason in m_why, usually an errno in m_error,
 * and sometimes the path at fault in m_failedPath, which errorText() joins into one message.
 */
#include "util/outputfolder.h"

#include "util/fileerror.h"
#include "util/finalname.h"
#include "util/fullio.h"
#include "util/pathutil.h"
#include "util/sourcefile.h"
#include "util/temporaryfiles.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Delegates to move assignment. The members start default-constructed, so discard() finds no
// folder there.
OutputFolder::OutputFolder(OutputFolder &&other) noexcept
{
    *this = std::move(other);
}

OutputFolder &OutputFolder::operator=(OutputFolder &&other) noexcept
{
    // Without this guard, discard() would remove the folder that this object still names.
    if (this == &other)
        return *this;
    // The folder this object already held is removed before it takes over other's.
    discard();
    m_target = std::move(other.m_target);
    m_targetBytes = std::move(other.m_targetBytes);
    m_folder = std::move(other.m_folder);
    m_file = std::move(other.m_file);
    m_existing = other.m_existing;
    m_error = other.m_error;
    m_why = std::move(other.m_why);
    m_failedPath = std::move(other.m_failedPath);
    m_onLinked = std::move(other.m_onLinked);
    // Emptied so that other's destructor does not remove the folder that now belongs to this
    // object.
    other.m_folder.clear();
    return *this;
}

OutputFolder::~OutputFolder()
{
    discard();
}

bool OutputFolder::fail(int error, const QString &path)
{
    // A call that failed without setting errno is reported as EIO, so a failure through here never
    // reads as 0.
    m_error = error ? error : EIO;
    m_why = systemErrorText(m_error);
    m_failedPath = path;
    return false;
}

void OutputFolder::refuse(const QString &target, const QString &why)
{
    // Any folder is removed. The error stays 0 with only a reason, so errorText() reads
    // "target（why）".
    discard();
    m_target = target;
    m_error = 0;
    m_why = why;
    m_failedPath.clear();
}

QString OutputFolder::errorText() const
{
    // Shows the path at fault when one was recorded, otherwise the target: m_target "/a/b.docx"
    // with m_why "x" gives "/a/b.docx（x）".
    return QStringLiteral("%1（%2）").arg(nativeSeparators(m_failedPath.isEmpty() ? m_target : m_failedPath), m_why);
}

QString OutputFolder::folderPath() const
{
    return QFile::decodeName(m_folder);
}

QString OutputFolder::filePath() const
{
    return QFile::decodeName(m_file);
}

bool OutputFolder::open(const QString &target, ExistingFile existing)
{
    discard();
    m_target = target;
    m_targetBytes = QFile::encodeName(target);
    m_existing = existing;
    m_error = 0;
    m_why.clear();
    m_failedPath.clear();
    // An empty target, or one ending in "/", names no file, so no folder is made for it.
    if (target.isEmpty() || m_targetBytes.endsWith('/')) {
        m_why = QStringLiteral("没有输出文件名");
        return false;
    }
    int error = 0;
    // The final name is checked before any folder exists, so a refusal leaves nothing on disk.
    const QString problem = finalNameProblem(m_targetBytes, existing, &error);
    if (!problem.isEmpty()) {
        m_error = error;
        m_why = problem;
        return false;
    }
    const QByteArray parent = folderOfTarget(m_targetBytes);
    // Tries up to 32 random names. Only a name clash (EEXIST) moves on to the next; any other
    // mkdir error ends at once.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QByteArray folder = parent + '/' + temporaryName();
        // Private: what the writer saves there is the user's document.
        if (::mkdir(folder.constData(), 0700) == 0) {
            m_folder = folder;
            // The file inside keeps the target's last component: "/a/b/report.docx" gives
            // "<folder>/report.docx".
            m_file = folder + '/' + m_targetBytes.mid(m_targetBytes.lastIndexOf('/') + 1);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    // All 32 names were already taken.
    return fail(EEXIST);
}

bool OutputFolder::copyIn(const QString &source)
{
    if (m_folder.isEmpty())
        return false;
    SourceFile in;
    // The source goes through SourceFile, so only a regular file is copied. A failure there is
    // charged to the source path, with EIO.
    if (!in.open(source)) {
        m_error = EIO;
        m_why = in.reason();
        m_failedPath = source;
        return false;
    }
    // O_TRUNC replaces whatever a writer already left there. Mode 0600 matches the private folder.
    const int out = ::open(m_file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return fail(errno);
    bool ok = true;
    // copy_file_range advances from itself, and the fallback reads from the same offset, so a
    // switch in mid-copy resumes where the kernel stopped.
    loff_t from = 0;
    qint64 left = in.size();
    while (ok && left > 0) {
        // The kernel may copy fewer bytes than asked, so the loop repeats until left reaches 0.
        const ssize_t n = ::copy_file_range(in.handle(), &from, out, nullptr, size_t(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between these two files. The copy then goes
        // through a buffer of at most 1 MiB.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // Through memory, where the kernel cannot copy between these two files.
            QByteArray block(int(qMin<qint64>(left, 1 << 20)), Qt::Uninitialized);
            while (ok && left > 0) {
                const qint64 chunk = qMin<qint64>(left, block.size());
                if (!readFullyAt(in.handle(), block.data(), chunk, from))
                    ok = fail(errno, source);
                else if (!writeFully(out, block.constData(), chunk))
                    ok = fail(errno);
                // from and left advance even after a failure; ok turning false is what ends the
                // loop.
                from += chunk;
                left -= chunk;
            }
            break;
        }
        // A return of 0 while bytes remain means the source ended early, so it is charged to the
        // source. Other errors are charged to the target.
        ok = n == 0 ? fail(EIO, source) : fail(errno);
    }
    // A close error is recorded only when nothing failed before, so the first error is the one
    // reported.
    if (::close(out) != 0 && ok)
        ok = fail(errno);
    return ok;
}

bool OutputFolder::commit()
{
    if (m_folder.isEmpty())
        return false;
    int error = 0;
    bool ok = true;
    // The name is checked again because the target may have changed while the writer worked.
    const QString problem = finalNameProblem(m_targetBytes, m_existing, &error);
    struct stat st;
    if (!problem.isEmpty()) {
        m_error = error;
        m_why = problem;
        m_failedPath.clear();
        ok = false;
    } else if (::lstat(m_file.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The writer reported success but left no file.
        ok = fail(::lstat(m_file.constData(), &st) != 0 ? errno : EINVAL);
    } else if (!moveIntoPlace(m_file, m_targetBytes, m_existing, &error)) {
        // moveIntoPlace reports its errno through error.
        ok = fail(error);
    }
    // Runs only after a successful move, with the identity read from the target path.
    if (ok && m_onLinked)
        m_onLinked(FileIdentity::ofPath(m_target));
    // Runs on success and failure alike, removing the folder with any lock or side files the
    // writer left.
    discard();
    return ok;
}

void OutputFolder::discard()
{
    // Calling this again, or with no folder open, does nothing.
    if (m_folder.isEmpty())
        return;
    removeTemporary(m_folder);
    m_folder.clear();
    m_file.clear();
}
