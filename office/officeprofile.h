#pragma once

#include <QString>

/// Throw-away office profiles. A profile is prepared once per program run by
/// letting the office initialise an empty one; each instance then starts on
/// a copy of it in a folder of its own, removed when the instance ends.
class OfficeProfile
{
public:
    /// A new profile folder for one instance, a copy of the prepared one
    /// (an empty folder when none could be prepared); empty on failure.
    static QString create();
    static void remove(const QString &folder);
    /// The file URL that the office takes as its user installation.
    static QString installationUrl(const QString &folder);
};
