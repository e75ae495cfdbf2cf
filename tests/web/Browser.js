// Headless Chromium driven over the DevTools protocol on a pipe (fds 3 and 4,
// one JSON message per NUL-terminated line), and a static file server for the
// page: Node's built-ins only.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// Serves the files of a folder on 127.0.0.1 at a port of the system's
// choosing; types names a type to give a file by its extension instead, and
// every path asked is counted in the server's requested map.
function serve(root, types = {}) {
  const base = path.resolve(root);
  const requested = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requested.set(name, (requested.get(name) || 0) + 1);
    const file = path.resolve(base, '.' + name);
    // Nothing outside the folder is handed out.
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    // A file's brotli copy goes to a browser that takes it, as a server
    // set up for the page hands it out.
    const brotli = /\bbr\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(`${file}.br`);
    fs.readFile(brotli ? `${file}.br` : file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      };
      if (brotli) headers['Content-Encoding'] = 'br';
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port, requested }));
  });
}

class CBrowser {
  // Starts Chromium headless on a profile folder, with an empty page.
  constructor(executable, profile, extraArgs = []) {
    const args = [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
      '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--force-color-profile=srgb', '--mute-audio',
      `--user-data-dir=${profile}`, ...extraArgs, 'about:blank',
    ];
    this.stderr = '';
    this.process = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    this.process.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.toBrowser = this.process.stdio[3];
    this.fromBrowser = this.process.stdio[4];
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    let pending = '';
    this.fromBrowser.on('data', (chunk) => {
      pending += chunk.toString('utf8');
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        const message = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Calls a method of the protocol, in a page's session when one is given.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.toBrowser.write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) { this.listeners.push(listener); }

  // The session of the first page.
  async attachPage() {
    const { targetInfos } = await this.send('Target.getTargets');
    const page = targetInfos.find((target) => target.type === 'page');
    if (!page) throw new Error('Chromium shows no page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    return sessionId;
  }

  // Closes the browser as a user would, so that its profile is written; the
  // process group is ended if it does not go.
  async close() {
    const timeout = new Promise((resolve) => setTimeout(() => resolve('timeout'), 5000));
    this.send('Browser.close').catch(() => {});
    if ((await Promise.race([this.exited, timeout])) === 'timeout') {
      try { process.kill(-this.process.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
      await this.exited;
    }
  }

  kill() {
    try { process.kill(-this.process.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
  }
}

module.exports = { serve, CBrowser };
