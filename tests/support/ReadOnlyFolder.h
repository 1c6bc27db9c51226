// Makes a folder refuse new files for one test, also for root (where
// permissions do not stop writes): permissions for others, the immutable
// attribute for root. Made() is false when the system allows neither;
// tests then skip.
#pragma once

#include <QString>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Made() const { return made_; }

private:
    QString path_;
    bool made_ = false;
    bool immutable_ = false;
};

} // namespace testsupport
