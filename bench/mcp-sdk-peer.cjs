// A minimal MCP server written with the official TypeScript SDK that offers the given tool list
// (the 47 schemas of `vantor-lumo --mcp`): the peer that the cold-start comparison runs against.
// Usage: node bench/mcp-sdk-peer.cjs <sdk folder with node_modules> <tools.json>
const path = require("node:path");
const { createRequire } = require("node:module");
const fs = require("node:fs");

const sdk = createRequire(path.join(path.resolve(process.argv[2]), "package.json"));
const { Server } = sdk("@modelcontextprotocol/sdk/server/index.js");
const { StdioServerTransport } = sdk("@modelcontextprotocol/sdk/server/stdio.js");
const { ListToolsRequestSchema, CallToolRequestSchema } = sdk("@modelcontextprotocol/sdk/types.js");

const tools = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
const server = new Server({ name: "peer", version: "0.1.0" }, { capabilities: { tools: { listChanged: false } } });
server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools }));
server.setRequestHandler(CallToolRequestSchema, async (request) => ({
  content: [{ type: "text", text: `The tool ${request.params.name} is not part of this peer.` }],
  isError: true,
}));
server.connect(new StdioServerTransport());
