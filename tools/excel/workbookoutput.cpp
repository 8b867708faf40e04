#include "tools/excel/workbookoutput.h"

#include "office/excelworkbook.h"
#include "util/pathutil.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 10; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return tag;
}

} // namespace

WorkbookOutput::WorkbookOutput(const QStringList &sources)
{
    for (const QString &s : sources) {
        const QString canonical = QFileInfo(s).canonicalFilePath();
        if (!canonical.isEmpty())
            m_sources.insert(canonical);
    }
}

bool WorkbookOutput::isSource(const QString &path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && m_sources.contains(canonical);
}

WorkbookOutput::Result WorkbookOutput::save(ExcelWorkbook &book, const QString &path) const
{
    if (isSource(path))
        return IsSource;
    const QFileInfo target(path);
    // The office picks the file format by the extension, so the temporary
    // name keeps it.
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    QString temp;
    for (int attempt = 0; attempt < 32 && temp.isEmpty(); ++attempt) {
        const QString candidate = QDir(target.absolutePath()).filePath(QStringLiteral(".tessellon-") + randomTag() + suffix);
        if (!QFileInfo::exists(candidate))
            temp = candidate;
    }
    if (temp.isEmpty())
        return Failed;
    if (!book.saveAs(temp)) {
        QFile::remove(temp);
        return Failed;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        return Failed;
    }
    return Saved;
}
