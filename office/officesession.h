#pragma once

// One office instance as the layer's own sources see it: the private office
// process, its bridge and desktop, and the per-instance state that the
// automation objects share. Only the layer includes this header.

#include "office/officeprocess.h"

#include <QList>
#include <QString>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <functional>
#include <memory>

css::uno::Reference<css::uno::XComponentContext> officeLocalContext();

/// What an instance opens: a workbook or a text document.
enum class OfficeKind { Calc, Writer };

class OfficeSession
{
public:
    OfficeSession() = default;
    /// Ends the instance if it is still running.
    ~OfficeSession();
    OfficeSession(const OfficeSession &) = delete;
    OfficeSession &operator=(const OfficeSession &) = delete;

    /// Starts the private office process and connects to it. False when the
    /// office cannot be started or does not answer in time.
    bool start();
    /// Closes every open document, terminates the desktop, waits for the
    /// process with a bound, kills it when it lingers and removes its
    /// profile. Runs once; later calls do nothing.
    void end();
    bool alive() const { return m_alive; }
    pid_t pid() const { return m_process.pid(); }

    css::uno::Reference<css::frame::XDesktop2> desktop() const { return m_desktop; }

    /// Runs a call into the office: UNO exceptions become false and are kept
    /// as the last error; a dead bridge marks the instance as lost.
    bool call(const std::function<void()> &body);
    QString lastError() const { return m_lastError; }
    void setLastError(const QString &text) { m_lastError = text; }
    /// Why the last open or save of a file failed, in the system's words
    /// ("磁盘空间不足"); empty when the system gave no reason of its own.
    QString fileFailure() const { return m_fileFailure; }
    void setFileFailure(const QString &text) { m_fileFailure = text; }

    /// Documents this instance opened or added, in that order; a closed one
    /// is dropped.
    void addDocument(const css::uno::Reference<css::lang::XComponent> &doc, OfficeKind kind);
    void dropDocument(const css::uno::Reference<css::lang::XComponent> &doc);
    QList<css::uno::Reference<css::lang::XComponent>> documents(OfficeKind kind) const;
    /// The document last opened or added that is still open: the one whose
    /// selection the application's selection is.
    css::uno::Reference<css::lang::XComponent> activeDocument(OfficeKind kind) const;
    /// Closes a document without saving it.
    static void closeDocument(const css::uno::Reference<css::lang::XComponent> &doc);
    /// Closes a document of this instance without saving it and drops it.
    void closeAndForget(const css::uno::Reference<css::lang::XComponent> &doc);

    /// What the last copy without destination took: the instance's own
    /// clipboard, so whole-sheet copies never pass through the system's.
    struct CopiedRange
    {
        css::uno::Reference<css::sheet::XSpreadsheetDocument> document;
        QString sheetName;
        css::table::CellRangeAddress address;
        bool wholeSheet = false;
    };
    void setCopied(const CopiedRange &copied) { m_copied = copied; m_hasCopied = true; }
    bool hasCopied() const { return m_hasCopied; }
    const CopiedRange &copied() const { return m_copied; }

    /// Sheets of the open documents that are very hidden (in Excel only a
    /// program shows them again), by document and sheet name: the office
    /// itself keeps such a sheet as merely hidden.
    void setVeryHidden(const css::uno::Reference<css::uno::XInterface> &doc, const QString &sheet, bool veryHidden);
    bool isVeryHidden(const css::uno::Reference<css::uno::XInterface> &doc, const QString &sheet) const;

private:
    bool connect(const QString &pipeName);

    OfficeProcess m_process;
    QString m_profile;
    bool m_alive = false;
    bool m_ended = false;
    QString m_lastError;
    QString m_fileFailure;
    css::uno::Reference<css::bridge::XBridge> m_bridge;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    struct OpenDocument
    {
        css::uno::Reference<css::lang::XComponent> doc;
        OfficeKind kind;
    };
    QList<OpenDocument> m_documents;
    CopiedRange m_copied;
    bool m_hasCopied = false;
    struct SheetOf
    {
        css::uno::Reference<css::uno::XInterface> doc; // as its XInterface, which names the object
        QString sheet;
    };
    QList<SheetOf> m_veryHidden;
};

using OfficeSessionPtr = std::shared_ptr<OfficeSession>;
