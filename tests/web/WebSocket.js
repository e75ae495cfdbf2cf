// A WebSocket client for a browser's remote protocol on the loopback: the
// opening handshake over Node's http, then text messages in masked frames
// out and unmasked frames in, with fragments joined and pings answered.
// Node 20 has no WebSocket client of its own without a flag.
'use strict';
const crypto = require('crypto');
const http = require('http');

const kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xa, kContinuation = 0x0;

// One frame from the client: always masked, as a client's frames must be.
function frame(opcode, payload) {
  const mask = crypto.randomBytes(4);
  let header;
  if (payload.length < 126) {
    header = Buffer.alloc(2);
    header[1] = 0x80 | payload.length;
  } else if (payload.length < 0x10000) {
    header = Buffer.alloc(4);
    header[1] = 0x80 | 126;
    header.writeUInt16BE(payload.length, 2);
  } else {
    header = Buffer.alloc(10);
    header[1] = 0x80 | 127;
    header.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  header[0] = 0x80 | opcode;
  const body = Buffer.alloc(payload.length);
  for (let i = 0; i < payload.length; ++i) body[i] = payload[i] ^ mask[i & 3];
  return Buffer.concat([header, mask, body]);
}

class CWebSocket {
  // Opens the socket at a ws:// address; resolves once the server has agreed.
  static connect(address, timeoutMs = 10000) {
    const url = new URL(address);
    const key = crypto.randomBytes(16).toString('base64');
    return new Promise((resolve, reject) => {
      const request = http.request({
        host: url.hostname, port: url.port, path: url.pathname + url.search,
        headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key },
        timeout: timeoutMs,
      });
      request.on('timeout', () => request.destroy(new Error(`${address} did not answer within ${timeoutMs} ms`)));
      request.on('error', reject);
      request.on('response', (response) => {
        reject(new Error(`${address} answered ${response.statusCode} instead of opening a WebSocket`));
        response.resume();
      });
      request.on('upgrade', (response, socket, head) => {
        const accept = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
        if (response.headers['sec-websocket-accept'] !== accept) {
          socket.destroy();
          reject(new Error(`${address} answered the handshake with the wrong key`));
          return;
        }
        socket.setTimeout(0);
        resolve(new CWebSocket(socket, head));
      });
      request.end();
    });
  }

  constructor(socket, head) {
    this.socket = socket;
    this.pending = Buffer.alloc(0);
    this.fragments = [];
    this.messageListeners = [];
    // What arrives with the handshake's answer comes before anyone can listen.
    this.unheard = [];
    this.closeListeners = [];
    this.closed = false;
    socket.setNoDelay(true);
    socket.on('data', (chunk) => this.receive(chunk));
    socket.on('close', () => this.ended());
    socket.on('error', () => this.ended());
    if (head && head.length) this.receive(head);
  }

  onMessage(listener) {
    this.messageListeners.push(listener);
    const unheard = this.unheard;
    this.unheard = [];
    for (const text of unheard) listener(text);
  }
  onClose(listener) { this.closeListeners.push(listener); }

  send(text) {
    if (this.closed) throw new Error('the WebSocket is closed');
    this.socket.write(frame(kText, Buffer.from(text, 'utf8')));
  }

  close() {
    if (this.closed) return;
    try { this.socket.write(frame(kClose, Buffer.from([0x03, 0xe8]))); } catch (e) { /* gone already */ }
    this.socket.end();
  }

  ended() {
    if (this.closed) return;
    this.closed = true;
    for (const listener of this.closeListeners) listener();
  }

  // Takes every whole frame from what has arrived; a part frame waits for the rest.
  receive(chunk) {
    this.pending = Buffer.concat([this.pending, chunk]);
    for (;;) {
      if (this.pending.length < 2) return;
      const opcode = this.pending[0] & 0x0f;
      const final = (this.pending[0] & 0x80) !== 0;
      const masked = (this.pending[1] & 0x80) !== 0;
      let length = this.pending[1] & 0x7f;
      let offset = 2;
      if (length === 126) {
        if (this.pending.length < 4) return;
        length = this.pending.readUInt16BE(2);
        offset = 4;
      } else if (length === 127) {
        if (this.pending.length < 10) return;
        length = Number(this.pending.readBigUInt64BE(2));
        offset = 10;
      }
      const maskAt = offset;
      if (masked) offset += 4;
      if (this.pending.length < offset + length) return;
      const payload = Buffer.from(this.pending.subarray(offset, offset + length));
      if (masked) for (let i = 0; i < payload.length; ++i) payload[i] ^= this.pending[maskAt + (i & 3)];
      this.pending = this.pending.subarray(offset + length);
      this.handle(opcode, final, payload);
    }
  }

  handle(opcode, final, payload) {
    if (opcode === kPing) {
      if (!this.closed) this.socket.write(frame(kPong, payload));
    } else if (opcode === kClose) {
      this.close();
    } else if (opcode === kText || opcode === kBinary || opcode === kContinuation) {
      this.fragments.push(payload);
      if (!final) return;
      const text = Buffer.concat(this.fragments).toString('utf8');
      this.fragments = [];
      if (!this.messageListeners.length) this.unheard.push(text);
      for (const listener of this.messageListeners) listener(text);
    }
  }
}

module.exports = { CWebSocket };
