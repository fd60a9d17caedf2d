/*
 * Turns what an agent program left behind into a verdict and a text to show. The end of an output
 * file is read under a byte limit, repaired and trimmed, and that text can then be split into its
 * body and a hand-off marker. Activity rows show whether the pass did any work, and the failure
 * texts quote a part of the output cut at character boundaries. No state is kept between the
 * calls.
 */
#include "app/model/agent/AgentAnswer.h"

#include "app/model/agent/AgentCommand.h"
#include "base/Text.h"
#include "store/AgentActivity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

// The lines between line-break characters; "\r\n" is two breaks around an empty line.
std::vector<std::string> answerLines(const std::string& text) {
    // Starting with one empty line keeps lines.back() valid, and empty text still gives one line,
    // which handoff relies on.
    std::vector<std::string> lines(1);
    const std::u32string scalars = Text::scalars(text);
    std::size_t byte = 0;
    for (const char32_t scalar : scalars) {
        // The UTF-8 length of the scalar moves the byte offset along, so U+00E9 advances it by 2.
        // This matches the text only when it is valid UTF-8.
        std::size_t length = scalar < 0x80 ? 1 : scalar < 0x800 ? 2 : scalar < 0x10000 ? 3 : 4;
        if (Text::isLineBreak(scalar))
            lines.emplace_back();
        else
            lines.back().append(text, byte, length);
        byte += length;
    }
    return lines;
}

class ReadOnlyFile {
public:
    // A failed open, also that of a link, leaves a negative descriptor for readTail to check.
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    explicit ReadOnlyFile(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor twice.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::string AgentAnswer::readTail(const std::string& path) {
    const ReadOnlyFile file(path);
    struct stat info {};
    // The checks use the open descriptor, not the path, so they concern the very file that is
    // read.
    if (file.descriptor() < 0 || ::fstat(file.descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const off_t size = info.st_size;
    // A file of 10000 bytes is read from offset 1808, one of 5000 bytes from 0.
    const off_t start = size > static_cast<off_t>(tailBytes) ? size - static_cast<off_t>(tailBytes) : 0;
    if (::lseek(file.descriptor(), start, SEEK_SET) < 0) return {};
    std::string bytes(tailBytes, '\0');
    std::size_t filled = 0;
    // One read may return fewer bytes than asked for, so it repeats until the buffer is full or
    // the file ends.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.descriptor(), bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        filled += static_cast<std::size_t>(got);
    }
    // Cuts off the zero bytes that were never filled.
    bytes.resize(filled);
    // The start offset can fall inside a multi-byte character, so the bytes are repaired before
    // they are treated as text.
    return Text::trimmed(Text::repairedUTF8(bytes));
}

std::string AgentAnswer::lastCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> characters = Text::characters(text);
    if (characters.size() <= count) return std::string(text);
    // With five characters and a count of 2 the result starts at index 3. The subtraction below
    // needs the views to point into `text` itself.
    const char* start = characters[characters.size() - count].data();
    return std::string(start, static_cast<std::size_t>(text.data() + text.size() - start));
}

AgentAnswer::Handoff AgentAnswer::handoff(const std::string& output, bool writer) {
    std::vector<std::string> lines = answerLines(output);
    // The marker must be the whole last line, so a line break after it would leave an empty last
    // line and no hand-off; readTail's trimming removes such a break.
    const bool asked = lines.back() == (writer ? "HANDOFF_REVIEW" : "HANDOFF_WRITE");
    if (!asked) return {false, Text::trimmed(output)};
    lines.pop_back();
    return {true, Text::trimmed(Text::joined(lines, "\n"))};
}

bool AgentAnswer::passWorked(const std::vector<AgentActivity>& rows, int64_t afterID,
                             AgentProvider provider) {
    // This is the same name that AgentCommand::serverEnvironment gives the pass's server, which is
    // what makes the rows comparable.
    const std::string name = AgentCommand::agentName(provider);
    for (const AgentActivity& row : rows)
        if (row.id > afterID && row.ok && row.agent == name) return true;
    return false;
}

std::string AgentAnswer::exitFailure(AgentProvider provider, int status, const std::string& answer,
                                     const std::string& diagnostics) {
    const std::string& shown = answer.empty() ? diagnostics : answer;
    return providerTitle(provider) + " exited (" + std::to_string(status) + "). " +
           lastCharacters(shown, 1000);
}

std::string AgentAnswer::noCallsFailure(const std::string& appName, const std::string& output) {
    return "The agent made no successful Lumo calls for " + appName + ". Check its sign-in and run again. " +
           Text::graphemePrefix(output, 400);
}

} // namespace lumo
