/*
 * Builds a part file's name from its whole file's name and numbers, and reads those numbers back
 * from a part file's name.
 */
#include "tools/file/filepartinfo.h"

#include "tools/file/partnames.h"
#include "util/pathutil.h"

FilePartInfo::~FilePartInfo() = default;

void FilePartInfo::makePartName()
{
    partName = makePartFileName(entireName, count, index);
}

QString FilePartInfo::partFilePath() const
{
    return nativeJoinPath(partDir, partName);
}

qint32 FilePartInfo::parsePartFileName(const QString &path)
{
    const QString file = nativeFileNameOf(path);
    const QString stem = removeSuffix(file);
    const QString numbers = fileSuffix(stem);
    const int dash = numbers.indexOf(QLatin1Char('-'));
    // No dash, or one at position 0, is refused; both numbers must be digits only, of one width,
    // with index not above count.
    if (dash < 1)
        return -1;
    const QString countText = numbers.left(dash);
    const QString indexText = numbers.mid(dash + 1);
    if (countText.size() != indexText.size() || !isAllDigits(countText) || !isAllDigits(indexText))
        return -1;
    bool countOk = false;
    bool indexOk = false;
    const qint32 n = countText.toInt(&countOk, 10);
    const qint32 i = indexText.toInt(&indexOk, 10);
    if (!countOk || !indexOk || n < i)
        return -1;

    // Fields are written only after every check, so a refused name leaves them as they were.
    partName = file;
    partDir = nativeDirOf(path);
    count = n;
    index = i;
    entireName = removeSuffix(stem);
    entireDir = partDir;
    return 0;
}
