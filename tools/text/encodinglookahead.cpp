/*
 * Keeps up to depth detections running ahead in path order. The constructor and each take start
 * more, and take hands out only the front one. The destructor waits for any still running, because
 * each task calls this object's detector.
 */
#include "tools/text/encodinglookahead.h"

#include <system_error>

EncodingLookahead::EncodingLookahead(const QStringList &paths, int depth, Detector detector)
    : m_paths(paths)
    , m_depth(qMax(1, depth))
    , m_detector(std::move(detector))
{
    if (!m_detector)
        m_detector = [](EncodingInfo &info, const QString &path, QByteArray *) {
            return detectFileEncoding(info, path, kDetectionLimit);
        };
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
            // The task captures this; the destructor's wait keeps the object alive while the task
            // runs.
            p.detection = std::async(std::launch::async, [this, path]() {
                Detection d;
                d.result = detectNow(d.info, path, &d.sample);
                return d;
            });
        } catch (const std::system_error &) {
            // No thread to spare: this one is detected when it is taken.
        }
        // A path is queued even without a task, so the order holds; take then answers false and
        // the caller detects it itself.
        m_pending.push_back(std::move(p));
    }
}

bool EncodingLookahead::take(const QString &path, EncodingInfo &info, qint32 &result, QByteArray *sample)
{
    if (m_pending.empty() || m_pending.front().path != path)
        return false;
    Pending p = std::move(m_pending.front());
    m_pending.pop_front();
    // More detections start before get waits, so the next files are looked at while this one
    // finishes.
    fill();
    if (!p.detection.valid())
        return false;
    Detection d = p.detection.get();
    info = d.info;
    result = d.result;
    if (sample)
        *sample = std::move(d.sample);
    return true;
}

qint32 EncodingLookahead::detectNow(EncodingInfo &info, const QString &path, QByteArray *sample) const
{
    return m_detector(info, path, sample);
}
