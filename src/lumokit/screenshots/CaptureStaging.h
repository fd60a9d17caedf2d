#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumo {

// A set folder of captures assembled in a hidden staging folder beside its destination and then
// put in place in one step. Everything below the root is reached through folder descriptors opened
// without following symbolic links, so a link planted inside the screenshot folder can't redirect
// a write. The staging folder is removed when the value goes, unless it was put in place.
class CaptureStaging {
public:
    // What stands at the destination, compared with the staged files.
    enum class Destination { absent, same, different, link };

    // Opens "<root>/<below...>" (creating missing folders; the root with its parents) and creates
    // "<prefix><UUID>" in it. `below` and `destination` must be plain names. Throws
    // std::system_error, or LumoError::badData for a symbolic link, a file in the way, a root that
    // can't be made or a name that isn't plain.
    CaptureStaging(const std::string& root, const std::vector<std::string>& below, std::string destination,
                   const std::string& prefix);
    ~CaptureStaging();
    CaptureStaging(const CaptureStaging&) = delete;
    CaptureStaging& operator=(const CaptureStaging&) = delete;

    // Copies a regular file of at most `limit` bytes into the staging folder under the plain name.
    // Throws std::system_error naming the file (EFBIG when it is too large).
    void add(const std::string& source, const std::string& name, int64_t limit);

    // The destination against the staged files: `same` when it is a folder whose images (by name
    // order) are exactly the staged files' bytes, in order. Reads the images, so it belongs before
    // any lock is taken; the attributes seen are kept for `unchanged`.
    Destination compare();
    // Whether the destination still looks as `compare` saw it, by file attributes alone.
    bool unchanged() const;
    // Moves the staging folder to the destination, which must not exist; false when something
    // appeared there meanwhile. Throws std::system_error for other failures.
    bool place();
    // Moves a placed destination back into the staging folder, to be removed; failures ignored.
    void takeBack() noexcept;

    // Copies the destination's files that are no images (notes beside the captures) into the staging
    // folder, so that `replace` keeps them. LumoError::badData when the destination is a link.
    void keepOtherFiles();
    // Puts the staging folder in the destination's place in one step, whether a folder stands there
    // or not. Of the folder replaced, what is neither an image nor kept by keepOtherFiles (a folder,
    // a link) is moved into the new one; the rest goes. Throws std::system_error, or
    // LumoError::badData when the destination has become a link.
    void replace();

    const std::string& destinationPath() const { return destinationPath_; }

private:
    struct Seen {
        std::string name;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const Seen&) const = default;
    };

    std::vector<Seen> destinationAttributes() const;
    int openDestination() const;
    void moveOver() noexcept;
    void removeStaging() noexcept;

    int parent_ = -1;  // the folder holding both staging and destination
    int staging_ = -1; // the staging folder, while it exists under its own name
    std::string stagingName_;
    std::string destination_;
    std::string destinationPath_;
    std::vector<std::string> staged_; // names in the order added
    std::vector<std::string> movedOver_; // the destination's entries `replace` moves into the new folder
    std::vector<Seen> seen_;
    bool placed_ = false;
};

} // namespace lumo
