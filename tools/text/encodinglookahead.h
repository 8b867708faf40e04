#pragma once

#include "tools/text/encodinginfo.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <future>

/// Detects the character sets of files that are to be read one after
/// another, a few files ahead on threads of its own, so that detection of the
/// next files runs while the current one is copied. Gone, it waits for the
/// detections it started.
class EncodingLookahead
{
public:
    /// How one file is looked at: detectFileEncoding unless told otherwise.
    /// A detector may hand back the bytes it read from the file's start as
    /// the sample, so that they need not be read again.
    using Detector = std::function<qint32(EncodingInfo &info, const QString &path, QByteArray *sample)>;

    /// Starts on the first paths; depth files are looked at ahead at once.
    explicit EncodingLookahead(const QStringList &paths, int depth, Detector detector = Detector());
    ~EncodingLookahead();
    EncodingLookahead(const EncodingLookahead &) = delete;
    EncodingLookahead &operator=(const EncodingLookahead &) = delete;

    /// detectFileEncoding of the next path, when path is the next one; false
    /// (and nothing taken) when it is not, so the caller detects it itself.
    bool take(const QString &path, EncodingInfo &info, qint32 &result, QByteArray *sample = nullptr);
    /// What the detector gives for a path, on the calling thread.
    qint32 detectNow(EncodingInfo &info, const QString &path, QByteArray *sample = nullptr) const;

private:
    struct Detection
    {
        qint32 result = -1;
        EncodingInfo info;
        QByteArray sample;
    };
    struct Pending
    {
        QString path;
        std::future<Detection> detection;
    };

    void fill();

    QStringList m_paths;
    int m_next = 0; // the first path not started yet
    int m_depth;
    Detector m_detector;
    std::deque<Pending> m_pending;
};
