#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

/// A workbook of the .xlsx family as the zip package it is, read whole:
/// its parts can be read, and replaced in a copy written back. Meant for
/// putting right what the office writes otherwise than the workbook holds;
/// packages beyond the plain zip format's 4 GB are not read.
class OoxmlPackage
{
public:
    /// False (error set) when the file cannot be read or is no such package.
    bool read(const QString &path, QString *error = nullptr);
    /// The parts' names, in the package's order.
    QList<QByteArray> partNames() const;
    /// The part's bytes; empty when there is no such part or it cannot be read.
    QByteArray part(const QByteArray &name) const;
    /// The workbook part, as the package's relationships name it.
    QByteArray workbookPartName() const;
    /// Gives the part new bytes, for write().
    void replace(const QByteArray &name, const QByteArray &content);
    bool changed() const { return !m_replaced.isEmpty(); }
    /// Writes the package, its replaced parts anew and the others as they
    /// were, over the file at path. False (error set) when that fails.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    struct Entry
    {
        QByteArray name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packed = 0;
        quint32 size = 0;
        quint32 local = 0;   // offset of its local header
        int central = 0;     // offset of its central directory record
        int centralSize = 0; // length of that record
    };
    const Entry *find(const QByteArray &name) const;
    qint64 dataStart(const Entry &e) const;
    qint64 localEnd(const Entry &e) const;

    QByteArray m_bytes;
    QList<Entry> m_entries;
    int m_end = -1; // the end of central directory record
    QHash<QByteArray, QByteArray> m_replaced;
};
