#pragma once

#include <QtGlobal>

/// Reads all of size bytes at offset of fd, going on after interrupted and
/// short reads. False with errno set; EIO when the file ends first.
bool readFullyAt(int fd, void *data, qint64 size, qint64 offset);

/// Writes all of size bytes to fd at its position, going on after
/// interrupted and short writes. False with errno set.
bool writeFully(int fd, const void *data, qint64 size);
