#pragma once

#include <string>

namespace lumo {

// Marks an app's upload run as under way for as long as it lives: a shared lock on a small file
// beside the database, one file per app. The kernel lets go when the holder ends, however it ends,
// so a run record ("uploadRun") found while nobody holds the lock is a run that was cut off, and one
// found while the lock is held is a run another window is still sending.
class UploadRunLock {
public:
    // Holds the lock, waiting only while `isHeld` looks. Holds nothing when the file can't be made
    // (a database in memory, a folder that refuses it): a run never fails for want of its marker.
    UploadRunLock(const std::string& databasePath, const std::string& appID);
    ~UploadRunLock();
    UploadRunLock(const UploadRunLock&) = delete;
    UploadRunLock& operator=(const UploadRunLock&) = delete;

    // Whether a run of the app over that database holds the lock now, in this or another process.
    static bool isHeld(const std::string& databasePath, const std::string& appID);
    // The database's real path (links resolved), "-upload-", a hash of the app id in hex and ".lock";
    // empty for a database without a file.
    static std::string file(const std::string& databasePath, const std::string& appID);

private:
    int fd_ = -1;
};

} // namespace lumo
