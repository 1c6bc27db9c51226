// Replacing a file so that a crash or a kill at any moment leaves either the
// old or the new file whole: the bytes go to a file without a name in the
// same folder, are synced, get the name ".<name>.tmp" (never ending like the
// target, so a folder scan for "*.log" does not pick it up) and are renamed
// over the target. Where the file system has no unnamed files, a named
// temporary file is written instead.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// False with a reason (no path in it) when any step failed; the old file is
// then untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Copies a file the same way (used for "<file>.bak" before a rewrite).
bool CopyFileAtomically(const QString& from, const QString& to, QString* reason = nullptr);

// fsync of an open file descriptor; false on failure.
bool SyncFileDescriptor(int fd);

} // namespace platform
