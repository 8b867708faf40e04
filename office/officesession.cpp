/*
 * Runs one private headless office process per session and talks to it over a UNO bridge on a
 * named pipe. start() prepares the shared runtime, checks the program, makes a profile, launches
 * the process and polls connect() until the desktop answers. end() undoes all of that and runs at
 * most once, so a session object is started once and never restarted. call() wraps each request
 * into the office, keeps failures as lastError and marks the instance lost when the bridge or
 * process is gone. Alongside, the session keeps what the automation objects share: open documents
 * by kind, very hidden sheets and the last copied range.
 */
#include "office/officesession.h"

#include "office/officeprofile.h"
#include "office/officeruntime.h"
#include "office/unoconvert.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <unistd.h>

namespace {

// Bounds of the instance's life: how long the office may take to answer its
// pipe, and to end after it was asked to.
constexpr int connectTimeoutMs = 60000; // eight instances starting at once on a busy machine
constexpr int exitTimeoutMs = 10000;

// Makes the name unique across processes through the pid, within this process through the atomic
// counter, and against a reused pid through eight hex digits of system randomness, for example
// tessellon-4711-3-0a1b2c3d.
QString newPipeName()
{
    static QAtomicInteger<quint32> counter;
    return QStringLiteral("tessellon-%1-%2-%3")
        .arg(getpid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

OfficeSession::~OfficeSession()
{
    end();
}

bool OfficeSession::start()
{
    if (m_alive || m_ended)
        return false;
    if (!OfficeRuntime::prepare()) {
        m_lastError = QStringLiteral("the office runtime cannot be loaded");
        // Setting m_ended makes any later end(), the destructor's included, return at once, since
        // nothing has been created yet that needs tearing down.
        m_ended = true;
        return false;
    }
    const QString program = OfficeRuntime::officeProgram();
    if (access(program.toLocal8Bit().constData(), X_OK) != 0) {
        m_lastError = QStringLiteral("the office is not installed: ") + program;
        m_ended = true;
        return false;
    }
    m_profile = OfficeProfile::create();
    if (m_profile.isEmpty()) {
        m_lastError = QStringLiteral("no folder for the office profile");
        m_ended = true;
        return false;
    }
    const QString pipe = newPipeName();
    const QStringList args = {QStringLiteral("--headless"), QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                              QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                              QStringLiteral("-env:UserInstallation=") + OfficeProfile::installationUrl(m_profile),
                              QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe)};
    if (!m_process.start(program, args)) {
        m_lastError = QStringLiteral("the office cannot be started: ") + program;
        // end() will not run once m_ended is set, so the profile made above is removed here.
        OfficeProfile::remove(m_profile);
        m_profile.clear();
        m_ended = true;
        return false;
    }
    // The process is running when connect fails; end() then disposes any bridge made, waits for
    // the process up to exitTimeoutMs, kills it if needed and removes the profile.
    if (!connect(pipe)) {
        m_alive = true; // lets end() run its whole course
        end();
        return false;
    }
    m_alive = true;
    return true;
}

bool OfficeSession::connect(const QString &pipeName)
{
    const auto local = officeLocalContext();
    QElapsedTimer timer;
    timer.start();
    // The office opens its pipe some time after launch, so NoConnectException is retried every 20
    // ms until the process ends or connectTimeoutMs (60 s) has passed; any other failure ends the
    // attempt at once.
    for (;;) {
        try {
            auto connection = css::connection::Connector::create(local)->connect(toOU(QStringLiteral("pipe,name=") + pipeName));
            m_bridge = css::bridge::BridgeFactory::create(local)->createBridge(
                rtl::OUString(), rtl::OUString("urp"), connection, nullptr);
            // The name must match the one published by --accept in start(); UNO_QUERY_THROW turns
            // a missing object into an exception, handled like any other failed connect.
            css::uno::Reference<css::uno::XComponentContext> remote(
                m_bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")), css::uno::UNO_QUERY_THROW);
            m_desktop = css::frame::Desktop::create(remote);
            return true;
        } catch (const css::connection::NoConnectException &) {
            // not listening yet
        } catch (const css::uno::Exception &e) {
            m_lastError = describe(e);
            return false;
        } catch (...) {
            m_lastError = QStringLiteral("the office did not answer");
            return false;
        }
        if (!m_process.running()) {
            m_lastError = QStringLiteral("the office ended while starting");
            return false;
        }
        if (timer.elapsed() > connectTimeoutMs) {
            m_lastError = QStringLiteral("the office did not answer in time");
            return false;
        }
        QThread::msleep(20);
    }
}

void OfficeSession::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Documents are closed and the desktop terminated only while the instance counts as alive; one
    // lost in call() skips straight to the waiting and killing below.
    if (m_alive) {
        for (const OpenDocument &d : m_documents)
            closeDocument(d.doc);
        m_documents.clear();
        m_veryHidden.clear();
        m_copied = CopiedRange();
        m_hasCopied = false;
        try {
            if (m_desktop.is())
                m_desktop->terminate();
        } catch (...) {
            // a dead office or one that vetoes: the wait below settles it
        }
    }
    // These clears repeat the ones above for an instance that was already lost, so no remote
    // reference outlives the bridge.
    m_alive = false;
    m_documents.clear();
    m_veryHidden.clear();
    m_copied = CopiedRange();
    m_desktop.clear();
    // terminate() above travels over this bridge, so the bridge is disposed only afterwards.
    if (m_bridge.is()) {
        try {
            css::uno::Reference<css::lang::XComponent>(m_bridge, css::uno::UNO_QUERY_THROW)->dispose();
        } catch (...) {
        }
        m_bridge.clear();
    }
    // A pid above zero means a process was started; it gets 10 s to exit on its own before being
    // killed, and its profile folder is removed only after that.
    if (m_process.pid() > 0 && !m_process.waitForExit(exitTimeoutMs))
        m_process.kill();
    OfficeProfile::remove(m_profile);
    m_profile.clear();
}

bool OfficeSession::call(const std::function<void()> &body)
{
    if (!m_alive) {
        m_lastError = QStringLiteral("the office instance has ended");
        return false;
    }
    try {
        body();
        return true;
    } catch (const css::lang::DisposedException &e) {
        m_lastError = describe(e);
        m_alive = false;
    } catch (const css::uno::Exception &e) {
        m_lastError = describe(e);
        if (!m_process.running())
            m_alive = false;
    } catch (const std::exception &e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        m_lastError = QStringLiteral("the office call failed");
    }
    return false;
}

void OfficeSession::addDocument(const css::uno::Reference<css::lang::XComponent> &doc, OfficeKind kind)
{
    m_documents.append({doc, kind});
}

void OfficeSession::dropDocument(const css::uno::Reference<css::lang::XComponent> &doc)
{
    // Walks backwards so removeAt does not shift entries still to be checked; every entry for the
    // document goes, duplicates included.
    for (int i = m_documents.size() - 1; i >= 0; --i) {
        if (m_documents.at(i).doc == doc)
            m_documents.removeAt(i);
    }
    // Very hidden entries are keyed by the XInterface pointer, which UNO keeps the same for every
    // reference to one object, so the document is compared in that form.
    const css::uno::Reference<css::uno::XInterface> key(doc, css::uno::UNO_QUERY);
    for (int i = m_veryHidden.size() - 1; i >= 0; --i) {
        if (m_veryHidden.at(i).doc.get() == key.get())
            m_veryHidden.removeAt(i);
    }
}

void OfficeSession::setVeryHidden(const css::uno::Reference<css::uno::XInterface> &doc, const QString &sheet,
                                  bool veryHidden)
{
    // The entry for this document and sheet is removed first, so setting true twice leaves one
    // entry and false clears it; a null document is never stored.
    const css::uno::Reference<css::uno::XInterface> key(doc, css::uno::UNO_QUERY);
    for (int i = m_veryHidden.size() - 1; i >= 0; --i) {
        if (m_veryHidden.at(i).doc.get() == key.get() && m_veryHidden.at(i).sheet == sheet)
            m_veryHidden.removeAt(i);
    }
    if (veryHidden && key.is())
        m_veryHidden.append({key, sheet});
}

bool OfficeSession::isVeryHidden(const css::uno::Reference<css::uno::XInterface> &doc, const QString &sheet) const
{
    if (m_veryHidden.isEmpty())
        return false;
    const css::uno::Reference<css::uno::XInterface> key(doc, css::uno::UNO_QUERY);
    for (const SheetOf &s : m_veryHidden) {
        if (s.doc.get() == key.get() && s.sheet == sheet)
            return true;
    }
    return false;
}

QList<css::uno::Reference<css::lang::XComponent>> OfficeSession::documents(OfficeKind kind) const
{
    QList<css::uno::Reference<css::lang::XComponent>> list;
    for (const OpenDocument &d : m_documents) {
        if (d.kind == kind)
            list.append(d.doc);
    }
    return list;
}

css::uno::Reference<css::lang::XComponent> OfficeSession::activeDocument(OfficeKind kind) const
{
    // Scanning from the newest entry makes the latest added document of that kind win; an empty
    // reference when none is open.
    for (int i = m_documents.size() - 1; i >= 0; --i) {
        if (m_documents.at(i).kind == kind)
            return m_documents.at(i).doc;
    }
    return {};
}

void OfficeSession::closeDocument(const css::uno::Reference<css::lang::XComponent> &doc)
{
    if (!doc.is())
        return;
    try {
        css::uno::Reference<css::util::XCloseable> closeable(doc, css::uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            doc->dispose();
    } catch (...) {
        // closing a document that is gone already changes nothing
    }
}

void OfficeSession::closeAndForget(const css::uno::Reference<css::lang::XComponent> &doc)
{
    closeDocument(doc);
    dropDocument(doc);
}
