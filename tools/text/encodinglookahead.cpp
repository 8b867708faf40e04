#include "tools/text/encodinglookahead.h"

#include <system_error>

EncodingLookahead::EncodingLookahead(const QStringList &paths, int depth)
    : m_paths(paths)
    , m_depth(qMax(1, depth))
{
    fill();
}

EncodingLookahead::~EncodingLookahead()
{
    for (Pending &p : m_pending) {
        if (p.detection.valid())
            p.detection.wait();
    }
}

void EncodingLookahead::fill()
{
    while (int(m_pending.size()) < m_depth && m_next < m_paths.size()) {
        const QString path = m_paths.at(m_next++);
        Pending p;
        p.path = path;
        try {
            p.detection = std::async(std::launch::async, [path]() {
                Detection d;
                d.result = detectFileEncoding(d.info, path, kDetectionLimit);
                return d;
            });
        } catch (const std::system_error &) {
            // No thread to spare: this one is detected when it is taken.
        }
        m_pending.push_back(std::move(p));
    }
}

bool EncodingLookahead::take(const QString &path, EncodingInfo &info, qint32 &result)
{
    if (m_pending.empty() || m_pending.front().path != path)
        return false;
    Pending p = std::move(m_pending.front());
    m_pending.pop_front();
    fill();
    if (!p.detection.valid())
        return false;
    const Detection d = p.detection.get();
    info = d.info;
    result = d.result;
    return true;
}
