#include "tools/text/partprewriter.h"

PartPrewriter::PartPrewriter(int maxOpen)
    : m_maxOpen(maxOpen)
{
    // One thread: parts are written in the order they are handed over.
    m_thread.setMaxThreadCount(1);
}

PartPrewriter::~PartPrewriter()
{
    // The thread may be writing into an output that goes with m_parts.
    m_thread.waitForDone();
}

void PartPrewriter::start(qint32 index, const QString &path, std::unique_ptr<TextOutput> output, Write write)
{
    auto part = std::make_shared<Part>();
    part->output = std::move(output);
    part->path = path;
    m_parts.insert(index, part);
    // The thread touches only this part, which stays alive with m_parts
    // until it has been waited for.
    m_thread.start([part, write = std::move(write)]() { part->written = write(*part->output); });
}

void PartPrewriter::wait()
{
    m_thread.waitForDone();
}

std::unique_ptr<TextOutput> PartPrewriter::take(qint32 index, bool *written, QString *path)
{
    const std::shared_ptr<Part> part = m_parts.take(index);
    if (!part)
        return nullptr;
    *written = part->written;
    *path = part->path;
    return std::move(part->output);
}
