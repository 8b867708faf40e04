#include "util/fileerror.h"

#include "util/pathutil.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("磁盘空间不足");
    if (error == EISDIR)
        return QStringLiteral("目标位置是一个文件夹");
    return qt_error_string(error);
}

QString fileErrorText(const QString &path, int error)
{
    return QStringLiteral("%1（%2）").arg(nativeSeparators(path), systemErrorText(error));
}
