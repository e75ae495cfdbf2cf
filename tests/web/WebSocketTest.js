// The WebSocket client against a small server of this test's own on the
// loopback: messages of each length encoding both ways, a message in
// fragments, a ping answered, the server's close, and the handshakes that
// must fail (the wrong accept key, a plain answer) failing with their reason.
//   node WebSocketTest.js
'use strict';
const crypto = require('crypto');
const http = require('http');
const { CWebSocket } = require('./WebSocket');

function fail(why) { throw new Error(why); }
const kGuid = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';

// A server frame: never masked.
function serverFrame(opcode, payload, final = true) {
  let header;
  if (payload.length < 126) header = Buffer.from([0, payload.length]);
  else if (payload.length < 0x10000) {
    header = Buffer.from([0, 126, 0, 0]);
    header.writeUInt16BE(payload.length, 2);
  } else {
    header = Buffer.alloc(10);
    header[1] = 127;
    header.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  header[0] = (final ? 0x80 : 0) | opcode;
  return Buffer.concat([header, payload]);
}

// Reads the client's frames, which must all be masked, into whole payloads.
function clientFrames(socket, onFrame) {
  let pending = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    for (;;) {
      if (pending.length < 2) return;
      if (!(pending[1] & 0x80)) fail('the client sent a frame without a mask');
      let length = pending[1] & 0x7f, offset = 2;
      if (length === 126) { if (pending.length < 4) return; length = pending.readUInt16BE(2); offset = 4; }
      else if (length === 127) { if (pending.length < 10) return; length = Number(pending.readBigUInt64BE(2)); offset = 10; }
      if (pending.length < offset + 4 + length) return;
      const mask = pending.subarray(offset, offset + 4);
      const payload = Buffer.from(pending.subarray(offset + 4, offset + 4 + length));
      for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i & 3];
      onFrame(pending[0] & 0x0f, payload);
      pending = pending.subarray(offset + 4 + length);
    }
  });
}

// A server that answers each handshake as the path asks: /echo echoes each
// text message after a ping, /parts sends one message in three fragments,
// /wrong-key answers with a bad accept key, anything else with a 404.
function startServer(seen) {
  const server = http.createServer((request, response) => response.writeHead(404).end());
  server.on('upgrade', (request, socket) => {
    if (request.url === '/plain') {
      socket.end('HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
      return;
    }
    const key = request.headers['sec-websocket-key'];
    const accept = request.url === '/wrong-key' ? 'bad' : crypto.createHash('sha1').update(key + kGuid).digest('base64');
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    if (request.url === '/parts') {
      socket.write(serverFrame(0x1, Buffer.from('one '), false));
      socket.write(serverFrame(0x0, Buffer.from('two '), false));
      socket.write(serverFrame(0x0, Buffer.from('three'), true));
    }
    clientFrames(socket, (opcode, payload) => {
      seen.push(opcode);
      if (opcode === 0x1) {
        socket.write(serverFrame(0x9, Buffer.from('are you there')));
        socket.write(serverFrame(0x1, payload));
      } else if (opcode === 0xa && payload.toString() !== 'are you there') {
        fail(`the pong carries "${payload}", not the ping's words`);
      } else if (opcode === 0x8) {
        socket.end();
      }
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port })));
}

function nextMessage(socket) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no message within 5 s')), 5000);
    socket.onMessage((text) => { clearTimeout(timer); resolve(text); });
  });
}

async function main() {
  const seen = [];
  const { server, port } = await startServer(seen);
  try {
    // 5, 300 and 70000 characters: the three ways a frame gives its length.
    for (const length of [5, 300, 70000]) {
      const socket = await CWebSocket.connect(`ws://127.0.0.1:${port}/echo`);
      const text = 'ä'.repeat(Math.floor(length / 2)) + 'x'.repeat(length % 2);
      const answer = nextMessage(socket);
      socket.send(text);
      const echoed = await answer;
      if (echoed !== text) fail(`a message of ${Buffer.byteLength(text)} bytes came back as ${Buffer.byteLength(echoed)} bytes`);
      const closed = new Promise((resolve) => socket.onClose(resolve));
      socket.close();
      await closed;
      if (!socket.closed) fail('the socket is not closed after close');
      let refused = false;
      try { socket.send('late'); } catch (e) { refused = true; }
      if (!refused) fail('a closed socket took a message');
    }
    if (!seen.includes(0xa)) fail('the ping was never answered');
    console.log('WebSocket: messages of 5, 300 and 70000 characters echoed, the ping answered, the close taken');

    const parts = await CWebSocket.connect(`ws://127.0.0.1:${port}/parts`);
    const joined = await nextMessage(parts);
    if (joined !== 'one two three') fail(`three fragments were read as "${joined}"`);
    parts.close();
    console.log('WebSocket: a message in three fragments read whole');

    for (const [where, reason] of [['/wrong-key', /wrong key/], ['/plain', /answered 404/]]) {
      let error = null;
      try { await CWebSocket.connect(`ws://127.0.0.1:${port}${where}`); } catch (e) { error = e; }
      if (!error || !reason.test(error.message)) fail(`the handshake at ${where} gave ${error ? error.message : 'a socket'}`);
      console.log(`WebSocket: the handshake at ${where} refused: ${error.message}`);
    }
  } finally {
    server.close();
    server.closeAllConnections();
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
