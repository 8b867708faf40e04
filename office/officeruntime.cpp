#include "office/officeruntime.h"

#include "office/officesession.h"
#include "office/unoconvert.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <cerrno>
#include <csignal>

namespace {

// What every job shares, guarded by its mutex.
struct Runtime
{
    QMutex mutex;
    QString programOverride;
    // The local context lives for the whole process: UNO's own singletons
    // keep pointers into it, so it is never disposed.
    css::uno::Reference<css::uno::XComponentContext> context;
};

Runtime &runtime()
{
    static Runtime r;
    return r;
}

QString programUrl(const QString &name = QString())
{
    return fromOU(fileUrl(OfficeRuntime::programDir() + (name.isEmpty() ? QString() : QLatin1Char('/') + name)));
}

} // namespace

QString OfficeRuntime::programDir()
{
    return QStringLiteral(TESS_OFFICE_PROGRAM_DIR);
}

QString OfficeRuntime::officeProgram()
{
    QMutexLocker lock(&runtime().mutex);
    if (!runtime().programOverride.isEmpty())
        return runtime().programOverride;
    return programDir() + QStringLiteral("/soffice.bin");
}

void OfficeRuntime::setOfficeProgramForTesting(const QString &path)
{
    QMutexLocker lock(&runtime().mutex);
    runtime().programOverride = path;
}

bool OfficeRuntime::prepare()
{
    QMutexLocker lock(&runtime().mutex);
    css::uno::Reference<css::uno::XComponentContext> &context = runtime().context;
    if (context.is()) {
        errno = 0;
        return true;
    }
    const QStringList needed = {QStringLiteral("types.rdb"), QStringLiteral("types/offapi.rdb"),
                                QStringLiteral("services.rdb")};
    for (const QString &name : needed) {
        if (!QFileInfo::exists(programDir() + QLatin1Char('/') + name)) {
            errno = ENOENT;
            return false;
        }
    }
    // The bridge writes into a pipe whose office may have died meanwhile;
    // that must be a failed call, not the end of the whole program.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Only the base runtime's services (connector, bridge factory) run in
        // this process; the types must cover the office API the bridge carries.
        rtl::Bootstrap::set(rtl::OUString("URE_INTERNAL_LIB_DIR"), toOU(programUrl()));
        rtl::Bootstrap::set(rtl::OUString("UNO_TYPES"), toOU(programUrl(QStringLiteral("types.rdb")) + QLatin1Char(' ')
                                               + programUrl(QStringLiteral("types/offapi.rdb"))));
        rtl::Bootstrap::set(rtl::OUString("UNO_SERVICES"), toOU(programUrl(QStringLiteral("services.rdb"))));
        context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const css::uno::Exception &) {
        errno = EINVAL;
        return false;
    } catch (...) {
        errno = EINVAL;
        return false;
    }
    if (!context.is()) {
        errno = EINVAL;
        return false;
    }
    errno = 0;
    return true;
}

css::uno::Reference<css::uno::XComponentContext> officeLocalContext()
{
    QMutexLocker lock(&runtime().mutex);
    return runtime().context;
}
