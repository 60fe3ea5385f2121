// The teacher's console: logs in to the push broker over the console server's WebSocket pipe
// with the teacher's login (kept only in the page's memory while connected, never stored),
// publishes the class's command (the picture and the point, retained so late joiners get it)
// and shows the devices that joined and where each looks in the current picture.
import mqtt from 'mqtt';

// Letters and digits that cannot be read as one another (no 0/O, 1/I/L).
const ALPHABET = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';
const TOPICS = [
  { id: 'Earth', es: 'La Tierra', en: 'The Earth' },
  { id: 'Water', es: 'El agua', en: 'Water' },
  { id: 'Plants', es: 'Las plantas', en: 'Plants' },
  { id: 'Animals', es: 'Los animales', en: 'Animals' },
  { id: 'Planets', es: 'Los planetas', en: 'The planets' },
  { id: 'HumanBody', es: 'El cuerpo humano', en: 'The human body' },
];
const TEXTS = {
  es: { noPictures: 'Sin imágenes 360°', refused: 'El servidor de avisos rechazó el acceso: ', lost: 'Se perdió la conexión; reintentando…', ended: 'La visita terminó.' },
  en: { noPictures: 'No 360° pictures', refused: 'The push broker refused the login: ', lost: 'The connection was lost; trying again…', ended: 'The tour has ended.' },
};

const $ = (id) => document.getElementById(id);
let language = 'es';
let client = null;
let code = '';
let state = { picture: null, point: null };
const devices = new Map(); // client id -> { name, yaw, pitch }

function newCode(length = 6) {
  // 31 letters: a byte of 248 or more (past the last whole multiple of 31) is drawn again, so
  // every letter is as likely.
  let out = '';
  const byte = new Uint8Array(1);
  while (out.length < length) {
    crypto.getRandomValues(byte);
    if (byte[0] < 248) out += ALPHABET[byte[0] % 31];
  }
  return out;
}

function applyLanguage() {
  document.documentElement.lang = language;
  for (const el of document.querySelectorAll('[data-es]')) el.textContent = el.dataset[language];
  $('language').textContent = language === 'es' ? 'English' : 'Español';
  for (const h of document.querySelectorAll('.topic h3')) h.textContent = TOPICS.find((t) => t.id === h.dataset.topic)[language];
  for (const p of document.querySelectorAll('.none')) p.textContent = TEXTS[language].noPictures;
}

async function showTopics() {
  const response = await fetch('pictures.json');
  const { pictures } = await response.json();
  const box = $('topics');
  box.replaceChildren();
  for (const topic of TOPICS) {
    const section = document.createElement('div');
    section.className = 'topic';
    const title = document.createElement('h3');
    title.dataset.topic = topic.id;
    section.append(title);
    const thumbs = document.createElement('div');
    thumbs.className = 'thumbs';
    const mine = pictures.filter((p) => p.replace(/[0-9]+$/, '') === topic.id);
    for (const name of mine) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.picture = name;
      button.title = name;
      const img = document.createElement('img');
      img.src = `pictures/${name}.jpeg`;
      img.alt = name;
      button.append(img);
      button.addEventListener('click', () => choose(name));
      thumbs.append(button);
    }
    if (mine.length === 0) {
      const none = document.createElement('p');
      none.className = 'none';
      thumbs.append(none);
    }
    section.append(thumbs);
    box.append(section);
  }
  applyLanguage();
}

function publishState() {
  client.publish(`tour/${code}/command`, JSON.stringify(state), { qos: 1, retain: true });
}

function choose(name) {
  state = { picture: name, point: null };
  publishState();
  for (const b of document.querySelectorAll('.thumbs button')) b.classList.toggle('chosen', b.dataset.picture === name);
  $('mapPicture').src = `pictures/${name}.jpeg`;
  $('target').hidden = true;
  drawDots();
}

// Yaw 0 is the middle of the picture, positive to the right; pitch 0 the horizon, positive up.
function toMap(yaw, pitch) {
  return { left: `${((yaw + 180) / 360) * 100}%`, top: `${((90 - pitch) / 180) * 100}%` };
}

function pointAt(event) {
  if (!state.picture) return;
  const box = $('map').getBoundingClientRect();
  const yaw = Math.round(((event.clientX - box.left) / box.width) * 360 - 180);
  const pitch = Math.round(90 - ((event.clientY - box.top) / box.height) * 180);
  state.point = { yaw: Math.max(-180, Math.min(180, yaw)), pitch: Math.max(-90, Math.min(90, pitch)) };
  publishState();
  Object.assign($('target').style, toMap(state.point.yaw, state.point.pitch));
  $('target').hidden = false;
}

function drawDots() {
  for (const dot of document.querySelectorAll('.dot')) dot.remove();
  const list = $('devices');
  list.replaceChildren();
  for (const [id, d] of devices) {
    const item = document.createElement('li');
    item.dataset.id = id;
    item.textContent = d.name;
    list.append(item);
    if (!state.picture || d.yaw === undefined) continue;
    const dot = document.createElement('div');
    dot.className = 'dot';
    dot.dataset.id = id;
    dot.dataset.yaw = d.yaw;
    dot.dataset.pitch = d.pitch;
    const label = document.createElement('span');
    label.textContent = d.name;
    dot.append(label);
    Object.assign(dot.style, toMap(d.yaw, d.pitch));
    $('map').append(dot);
  }
  $('deviceCount').textContent = devices.size;
}

function onMessage(topic, payload) {
  const parts = topic.split('/'); // tour, CODE, devices, ID, presence|direction
  if (parts.length !== 5 || parts[1] !== code) return;
  const id = parts[3];
  const text = new TextDecoder().decode(payload);
  if (parts[4] === 'presence') {
    if (!text) devices.delete(id);
    else {
      try {
        const name = String(JSON.parse(text).name || '?').slice(0, 24);
        devices.set(id, { ...(devices.get(id) || {}), name });
      } catch {
        return;
      }
    }
  } else if (parts[4] === 'direction' && devices.has(id)) {
    try {
      const { yaw, pitch } = JSON.parse(text);
      if (Number.isFinite(yaw) && Number.isFinite(pitch)) Object.assign(devices.get(id), { yaw, pitch });
    } catch {
      return;
    }
  }
  drawDots();
}

function start(event) {
  event.preventDefault();
  const password = $('password');
  const status = $('status');
  status.textContent = '';
  code = $('code').value;
  client = mqtt.connect(`wss://${location.host}/mqtt`, {
    username: $('username').value,
    password: password.value,
    protocolVersion: 5,
    clean: true,
    reconnectPeriod: 2000,
    connectTimeout: 10000,
  });
  // The password goes no further than this connection: the field is emptied at once.
  password.value = '';
  client.on('connect', () => {
    status.textContent = '';
    client.subscribe(`tour/${code}/devices/+/+`, { qos: 0 });
    $('login').hidden = true;
    $('tour').hidden = false;
    $('shownCode').textContent = code;
  });
  client.on('error', (e) => {
    status.textContent = TEXTS[language].refused + e.message;
    client.end(true);
    client = null;
  });
  client.on('offline', () => {
    if (client) status.textContent = TEXTS[language].lost;
  });
  client.on('message', onMessage);
}

function end() {
  // The end stays on the broker: a device that joins with this code leaves at once.
  client.publish(`tour/${code}/command`, JSON.stringify({ end: true }), { qos: 1, retain: true }, () => {
    client.end();
    client = null;
    devices.clear();
    $('tour').hidden = true;
    $('login').hidden = false;
    $('code').value = newCode();
    $('status').textContent = TEXTS[language].ended;
  });
}

$('code').value = newCode();
$('newCode').addEventListener('click', () => ($('code').value = newCode()));
$('login').addEventListener('submit', start);
$('end').addEventListener('click', end);
$('map').addEventListener('click', pointAt);
$('language').addEventListener('click', () => {
  language = language === 'es' ? 'en' : 'es';
  applyLanguage();
});
applyLanguage();
showTopics();
