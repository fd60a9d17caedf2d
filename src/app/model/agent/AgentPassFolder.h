#pragma once

#include <string>
#include <sys/types.h>

namespace lumo {

// The private folder of one agent pass in the temporary folder; refused when the name is taken,
// removed with its files when the object goes. The window holds a lock on it while the pass runs,
// so a later start can tell the folder of a window that is gone (killed outright) from one in use.
class AgentPassFolder {
public:
    explicit AgentPassFolder(const std::string& parent);
    ~AgentPassFolder();
    AgentPassFolder(const AgentPassFolder&) = delete;
    AgentPassFolder& operator=(const AgentPassFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }
    // Notes the process group the pass's program runs in, for `removeAbandoned`.
    void recordGroup(pid_t group) const;

    // Removes the pass folders in the parent that no window holds any more, after ending what is
    // left of the group each one names: a window and its agents' supervisor killed together leave
    // it running. A group counts as that pass's only while one of its processes works in the folder,
    // so a group id taken since by someone else is never signalled.
    static void removeAbandoned(const std::string& parent);

private:
    std::string path_;
    int lock_ = -1;
};

} // namespace lumo
