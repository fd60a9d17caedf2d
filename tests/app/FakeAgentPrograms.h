#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace lumo::testing {

// A stand-in for both agent programs: it reads the server's command and variables from its
// arguments as the real programs do, makes one tool call through the real MCP server (unless
// FAKE_AGENT_CALLS is "none"), and answers where the program it plays answers. With
// FAKE_AGENT_HELPER set it first starts a helper that ignores SIGTERM and, once it does, notes the
// id of the agent's group there; with FAKE_AGENT_WAITS set as well the agent then waits for it, and
// with FAKE_AGENT_SERVES naming a program it keeps that program's MCP server waiting for calls too.
constexpr const char* fakeAgentScript = R"SH(#!/bin/sh
me=$(basename "$0")
while [ $# -gt 0 ]; do
  case "$1" in
    -o) answer_file=$2; shift ;;
    mcp_servers.vantor-lumo.command=*) server=${1#*=} ;;
    mcp_servers.vantor-lumo.env.LUMO_AGENT_NAME=*) name=${1#*=} ;;
    mcp_servers.vantor-lumo.env.LUMO_RUN_APP=*) app=${1#*=} ;;
    --mcp-config) shift; config=$1 ;;
  esac
  shift
done
if [ "$me" = claude ]; then
  server=$(printf '%s' "$config" | sed 's/.*"command":"\([^"]*\)".*/\1/')
  name=$(printf '%s' "$config" | sed 's/.*"LUMO_AGENT_NAME":"\([^"]*\)".*/\1/')
  app=$(printf '%s' "$config" | sed 's/.*"LUMO_RUN_APP":"\([^"]*\)".*/\1/')
fi
unquote() { printf '%s' "$1" | sed 's/^"//; s/"$//'; }
server=$(unquote "$server"); name=$(unquote "$name"); app=$(unquote "$app")
if [ -n "$FAKE_AGENT_HELPER" ]; then
  if [ -n "$FAKE_AGENT_SERVES" ]; then
    sleep 600 | LUMO_AGENT_NAME="$name" LUMO_RUN_APP="$app" "$FAKE_AGENT_SERVES" --mcp > /dev/null &
  fi
  (trap '' TERM; read -r stat < /proc/self/stat; stat=${stat##*") "}; set -- $stat; echo "$3" > "$FAKE_AGENT_HELPER"; exec sleep 600) &
  if [ -n "$FAKE_AGENT_WAITS" ]; then wait; fi
fi
if [ "$FAKE_AGENT_CALLS" != none ]; then
  printf '%s\n' \
    '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"fake","version":"1"}}}' \
    '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_proposals","arguments":{"app_id":"'"$app"'"}}}' |
    LUMO_AGENT_NAME="$name" LUMO_RUN_APP="$app" LUMO_PERFORMANCE_ONLY=0 "$server" --mcp > /dev/null
fi
if [ "$me" = codex ]; then printf '%b' "$FAKE_CODEX_ANSWER" > "$answer_file"; else printf '%b' "$FAKE_CLAUDE_ANSWER"; fi
)SH";

// Writes the stand-in into a new folder as "claude" and "codex".
inline void installFakeAgents(const std::string& folder) {
    std::filesystem::create_directory(folder);
    for (const char* name : {"claude", "codex"}) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << fakeAgentScript;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
}

} // namespace lumo::testing
