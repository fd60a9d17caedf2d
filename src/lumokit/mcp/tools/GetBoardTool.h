#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

class MCPServer;

// "get_board": every active keyword with rank, movement, popularity and difficulty, after the local-word notes.
std::string getBoardTool(MCPServer& server, const nlohmann::json& arguments);

} // namespace lumo
