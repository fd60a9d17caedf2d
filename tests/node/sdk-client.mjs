// Drives `vantor-lumo --mcp` with the official MCP TypeScript SDK client: the handshake, the tool
// and prompt lists (which the SDK checks against its own result schemas), every input schema
// compiled as JSON Schema, and real tool calls.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import Ajv from "ajv";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [binary, seed] = process.argv.slice(2);
const folder = mkdtempSync(join(tmpdir(), "lumo-sdk-"));
const database = join(folder, "Lumo.sqlite");
execFileSync(seed, [database]);
let passed = 0;
let failed = 0;

async function check(name, body) {
  try {
    await body();
    passed += 1;
  } catch (error) {
    failed += 1;
    console.error(`FAILED ${name}: ${error.message}`);
  }
}

const transport = new StdioClientTransport({
  command: binary,
  args: ["--mcp"],
  // Any request that tries to leave the machine meets a closed loopback port.
  env: {
    LUMO_DB: database,
    HOME: folder,
    TZ: "UTC",
    LC_ALL: "C.UTF-8",
    http_proxy: "http://127.0.0.1:9",
    https_proxy: "http://127.0.0.1:9",
    ALL_PROXY: "http://127.0.0.1:9",
  },
  stderr: "pipe",
});
let serverErrors = "";
transport.stderr?.on("data", (chunk) => (serverErrors += chunk));
const client = new Client({ name: "sdk-conformance", version: "1.0.0" });

try {
  await client.connect(transport);

  await check("handshake", async () => {
    assert.equal(client.getServerVersion()?.name, "vantor-lumo");
    assert.ok(client.getServerCapabilities()?.tools);
    assert.ok(client.getServerCapabilities()?.prompts);
    assert.match(client.getInstructions() ?? "", /^Vantor Lumo localizes/);
    await client.ping();
  });

  await check("tools are listed with valid JSON Schemas", async () => {
    const { tools } = await client.listTools();
    assert.equal(tools.length, 47);
    const ajv = new Ajv({ strict: true, allErrors: true });
    for (const tool of tools) {
      assert.ok(ajv.validateSchema(tool.inputSchema), `${tool.name}: ${ajv.errorsText(ajv.errors)}`);
      ajv.compile(tool.inputSchema);
    }
    const glossary = ajv.compile(tools.find((tool) => tool.name === "set_glossary").inputSchema);
    assert.ok(glossary({ app_id: "a", terms: [{ term: "Zigbee" }] }));
    assert.ok(!glossary({ app_id: "a", terms: [{ note: "no term" }] }));
  });

  await check("prompts are listed and filled in", async () => {
    const { prompts } = await client.listPrompts();
    assert.equal(prompts.length, 8);
    const prompt = await client.getPrompt({ name: "lumo-app-text", arguments: { app: "Habit", language: "de" } });
    assert.equal(prompt.messages[0].role, "user");
    assert.match(prompt.messages[0].content.text, /^Using Vantor Lumo, translate Habit's in-app strings into de\./);
    await assert.rejects(client.getPrompt({ name: "no-such-prompt" }), /Unknown prompt/);
  });

  await check("tool calls answer in the result envelope", async () => {
    const ads = await client.callTool({ name: "apple_ads_popularity", arguments: { app_id: "a" } });
    assert.equal(ads.isError, false);
    // The server runs without a session bus, so the keyring that could hold the key can't be read.
    assert.match(ads.content[0].text, /^The Apple Ads key couldn't be read: no keyring service can be reached/);
    const missing = await client.callTool({ name: "get_listing", arguments: {} });
    assert.equal(missing.isError, true);
    assert.equal(missing.content[0].text, "Unexpected data: Missing app_id");
  });

  await check("every tool has its body in this build", async () => {
    const { tools } = await client.listTools();
    const missing = [];
    for (const tool of tools) {
      const result = await client.callTool({ name: tool.name, arguments: { app_id: "a" } });
      const text = result.content[0].text;
      if (text.length === 0 || /not part of this build/.test(text)) missing.push(tool.name);
    }
    assert.deepEqual(missing, []);
  });
} finally {
  await client.close();
  rmSync(folder, { recursive: true, force: true });
}

await check("nothing on standard error", async () => assert.equal(serverErrors, ""));

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
