#include "util/stagedoutput.h"

#include "util/fileerror.h"

#include <QFile>

StagedOutput::StagedOutput(const QString &targetPath)
    : m_target(targetPath)
    , m_file(QFile::encodeName(targetPath).toStdString())
{
}

StagedOutput::~StagedOutput() = default;

bool StagedOutput::open(bool named)
{
    return m_file.open(named);
}

bool StagedOutput::closeHandle()
{
    return m_file.closeHandle();
}

bool StagedOutput::commit()
{
    return m_file.commit();
}

QString StagedOutput::tempPath() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_file.tempPath()));
}

QString StagedOutput::errorString() const
{
    return m_file.error() ? systemErrorText(m_file.error()) : QString();
}
