#pragma once

#include "tools/text/textoutput.h"

#include <QHash>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

/// Writes the parts of a split on a thread of its own while the splitter is
/// still reading and cutting the rest of the source. Each part goes into its
/// output's temporary and stays there: only the splitter commits it, once
/// the whole source is known to split, so a split that fails late still
/// leaves nothing. At most maxOpen parts wait at a time, each holding a
/// file open; the splitter writes any part beyond them itself.
class PartPrewriter
{
public:
    using Write = std::function<bool(TextOutput &)>;

    explicit PartPrewriter(int maxOpen);
    /// Waits for the thread; what was not taken is dropped unwritten.
    ~PartPrewriter();
    PartPrewriter(const PartPrewriter &) = delete;
    PartPrewriter &operator=(const PartPrewriter &) = delete;

    /// Whether another part may be handed over.
    bool hasRoom() const { return m_parts.size() < m_maxOpen; }
    /// Hands over part index (open at path) and what writes it; write runs
    /// on the thread, after the parts handed over before it.
    void start(qint32 index, const QString &path, std::unique_ptr<TextOutput> output, Write write);
    /// Waits until every part handed over is written (or failed).
    void wait();
    /// After wait(): part index, or none when it was not handed over;
    /// written tells whether its write went through, path where it goes.
    std::unique_ptr<TextOutput> take(qint32 index, bool *written, QString *path);

private:
    struct Part
    {
        std::unique_ptr<TextOutput> output;
        QString path;
        bool written = false;
    };

    int m_maxOpen;
    QHash<qint32, std::shared_ptr<Part>> m_parts;
    QThreadPool m_thread;
};
