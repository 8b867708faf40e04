#pragma once

#include <QtGlobal>

#include <memory>

/// Copies byte ranges between open files. The kernel moves the bytes
/// (copy_file_range, in steps of BlockSize) where the file systems allow it;
/// elsewhere they go through one buffer of BufferSize. Memory stays bounded
/// by the buffer whatever is copied.
class ByteCopier
{
public:
    static constexpr qint64 BlockSize = 10485760; // 10 MiB
    // Steps through user space stay as small as coreutils' own: reads and
    // writes of 1 MiB and more measured two to five times slower here.
    static constexpr qint64 BufferSize = 131072;

    enum Status {
        Done,         // every byte copied
        SourceEnded,  // the source ended before length bytes
        ReadFailed,
        WriteFailed,
    };

    /// kernelCopy false always goes through the buffer.
    explicit ByteCopier(bool kernelCopy = true);
    ~ByteCopier();

    /// Copies length bytes from in at inOffset to out at outOffset (the
    /// descriptors' own positions are neither used nor moved). *copied
    /// receives how many bytes reached out.
    Status copy(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length, qint64 *copied);

private:
    Status copyThroughBuffer(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length, qint64 *copied);

    bool m_kernelCopy;
    std::unique_ptr<char[]> m_buffer; // allocated when first needed
};
