// The teacher's console server: the console page over HTTPS (the content server's certificate)
// and, at /mqtt, a WebSocket endpoint with the "mqtt" sub-protocol that pipes each connection,
// byte for byte, to the push broker's TLS listener (its certificate checked against the given
// authority). The broker authenticates the teacher and applies its access list; nothing here
// reads, keeps or logs a login. The page's topics and pictures come from the content pack's
// manifest, its pictures from the pack itself.
//
//   node console/server.mjs   reads from the environment:
//     QM_CONSOLE_PORT       HTTPS port on QM_CONSOLE_BIND (default 127.0.0.1), default 47380
//     QM_CONSOLE_CERT/KEY   the page's certificate and key (the content server's)
//     QM_CONSOLE_BROKER     the broker's TLS listener as HOST:PORT (default localhost:48883)
//     QM_CONSOLE_CA         the authority the broker's certificate is checked against
//     QM_CONSOLE_PACK       the content pack folder (manifest.json and the pictures)
//     QM_CONSOLE_LIFETIME   seconds after which the server stops by itself (0: until stopped)
// Prints "console: https://HOST:PORT/" once it listens.
import { createServer } from 'node:https';
import { connect } from 'node:tls';
import { readFileSync, createReadStream, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';

const here = dirname(fileURLToPath(import.meta.url));
const env = process.env;
const port = Number(env.QM_CONSOLE_PORT || 47380);
const bind = env.QM_CONSOLE_BIND || '127.0.0.1';
const [brokerHost, brokerPortText] = (env.QM_CONSOLE_BROKER || 'localhost:48883').split(/:(?=\d+$)/);
const brokerPort = Number(brokerPortText);
const pack = resolve(env.QM_CONSOLE_PACK || join(here, '..', 'build', 'content-pack'));
const lifetime = Number(env.QM_CONSOLE_LIFETIME || 0);
const bundle = resolve(env.QM_CONSOLE_BUNDLE || join(here, 'dist', 'console.bundle.js'));

function fail(message) {
  console.error(`console: ${message}`);
  process.exit(1);
}
if (!Number.isInteger(port) || port < 1 || port > 65535) fail(`bad port: ${env.QM_CONSOLE_PORT}`);
if (!brokerHost || !Number.isInteger(brokerPort)) fail(`bad broker address: ${env.QM_CONSOLE_BROKER}`);
if (!env.QM_CONSOLE_CERT || !env.QM_CONSOLE_KEY) fail('QM_CONSOLE_CERT and QM_CONSOLE_KEY are needed');
const ca = env.QM_CONSOLE_CA ? readFileSync(env.QM_CONSOLE_CA) : undefined;

// The page's own files; nothing else of the folder is served.
const files = {
  '/': [join(here, 'index.html'), 'text/html; charset=utf-8'],
  '/console.css': [join(here, 'console.css'), 'text/css; charset=utf-8'],
  '/console.js': [bundle, 'text/javascript; charset=utf-8'],
};
const pictureName = /^\/pictures\/([A-Za-z0-9_-]{1,64})\.jpeg$/;
const security = {
  'Content-Security-Policy': "default-src 'self'; connect-src 'self'; img-src 'self'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-store',
};

function send(res, status, type, body) {
  res.writeHead(status, { ...security, 'Content-Type': type });
  res.end(body);
}

function sendFile(res, path, type) {
  let size;
  try {
    size = statSync(path).size;
  } catch {
    return send(res, 404, 'text/plain', 'not found\n');
  }
  res.writeHead(200, { ...security, 'Content-Type': type, 'Content-Length': size });
  createReadStream(path).pipe(res);
}

// The pictures of the pack by topic, from its manifest: "Earth2.jpeg" belongs to "Earth".
function pictures() {
  const manifest = JSON.parse(readFileSync(join(pack, 'manifest.json'), 'utf8'));
  const names = manifest.files.map((f) => f.name).filter((n) => /^[A-Za-z]+[0-9]+\.jpeg$/.test(n));
  return names.map((n) => n.replace(/\.jpeg$/, '')).sort();
}

const server = createServer({ cert: readFileSync(env.QM_CONSOLE_CERT), key: readFileSync(env.QM_CONSOLE_KEY) }, (req, res) => {
  if (req.method !== 'GET') return send(res, 405, 'text/plain', 'only GET\n');
  const path = new URL(req.url, 'https://console').pathname;
  if (files[path]) return sendFile(res, ...files[path]);
  if (path === '/pictures.json') {
    try {
      return send(res, 200, 'application/json', JSON.stringify({ pictures: pictures() }));
    } catch (e) {
      return send(res, 503, 'text/plain', `no content manifest in the pack: ${e.message}\n`);
    }
  }
  const picture = pictureName.exec(path);
  if (picture) return sendFile(res, join(pack, `${picture[1]}.jpeg`), 'image/jpeg');
  send(res, 404, 'text/plain', 'not found\n');
});

// Only the page's own origin may open the pipe, and only with the "mqtt" sub-protocol.
const wss = new WebSocketServer({
  server,
  path: '/mqtt',
  maxPayload: 256 * 1024,
  handleProtocols: (protocols) => (protocols.has('mqtt') ? 'mqtt' : false),
  verifyClient: ({ req, origin }) => origin === `https://${req.headers.host}`,
});

wss.on('connection', (ws) => {
  if (ws.protocol !== 'mqtt') return ws.close(1002, 'the mqtt sub-protocol is needed');
  const broker = connect({ host: brokerHost, port: brokerPort, ca, servername: brokerHost, minVersion: 'TLSv1.2' });
  const pending = [];
  let open = false;
  broker.on('secureConnect', () => {
    open = true;
    for (const chunk of pending) broker.write(chunk);
    pending.length = 0;
  });
  broker.on('data', (chunk) => {
    if (ws.readyState === ws.OPEN) ws.send(chunk);
  });
  broker.on('error', (e) => {
    console.error(`console: the broker at ${brokerHost}:${brokerPort}: ${e.message}`);
    ws.close(1011, 'the broker cannot be reached');
  });
  broker.on('close', () => ws.close());
  ws.on('message', (data) => {
    if (open) broker.write(data);
    else pending.push(data);
  });
  ws.on('close', () => broker.destroy());
  ws.on('error', () => broker.destroy());
});

server.listen(port, bind, () => console.log(`console: https://${bind === '127.0.0.1' ? 'localhost' : bind}:${port}/`));
if (lifetime > 0) setTimeout(() => process.exit(0), lifetime * 1000).unref();
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => process.exit(0));
