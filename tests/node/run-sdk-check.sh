#!/usr/bin/env bash
# Runs the MCP SDK conformance check against the given program; the second argument is the program
# that seeds its store with one app. Exits 77 (skipped) when node or npm is missing or the npm
# registry cannot be reached.
set -uo pipefail
binary="$1"
seed="$2"
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm is not installed; skipping the MCP SDK check"
  exit 77
fi
cd "$(dirname "$0")"
if [ ! -d node_modules/@modelcontextprotocol/sdk ] || [ ! -d node_modules/ajv ] || [ package-lock.json -nt node_modules ]; then
  if ! npm ci --no-audit --no-fund --loglevel=error; then
    echo "the npm registry could not be reached; skipping the MCP SDK check"
    exit 77
  fi
fi
exec node sdk-client.mjs "$binary" "$seed"
