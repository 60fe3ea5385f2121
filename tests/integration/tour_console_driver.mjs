// Drives the teacher's console page in Debian's Chromium (headless, through puppeteer-core) for
// tour_end_to_end_test.cpp. Prints one line at each step:
//   "code CODE"        the class code the page made, once it has logged in
//   "devices N"        when N devices are listed
//   "chose UNIXTIME"   right after clicking the picture PICTURE (then it points at yaw 90)
//   "dots N ..."       when every device's direction is a dot on the map (name@yaw,pitch each)
//   "ended"            once END_FILE exists, it ends the tour and the login form is back
// Exit 77 (and a line "skip: WHY") when Chromium cannot start.
//   node tour_console_driver.mjs CONSOLE_DIR URL CERT_FILE PASSWORD_FILE DEVICES PICTURE END_FILE [SHOTS]
// The teacher's password is read from PASSWORD_FILE, never given in the arguments.
import { createRequire } from 'node:module';
import { X509Certificate, createHash } from 'node:crypto';
import { existsSync, readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [consoleDir, url, certFile, passwordFile, deviceCountText, picture, endFile, shots] = process.argv.slice(2);
const devices = Number(deviceCountText);
const puppeteer = createRequire(join(consoleDir, 'package.json'))('puppeteer-core');
const password = readFileSync(passwordFile, 'utf8').trim();

// The console's certificate is trusted by its key alone, as the test authority is not the system's.
const cert = new X509Certificate(readFileSync(certFile));
const spki = createHash('sha256').update(cert.publicKey.export({ type: 'spki', format: 'der' })).digest('base64');
const profile = mkdtempSync(join(tmpdir(), 'qm-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  `--ignore-certificate-errors-spki-list=${spki}`, '--window-size=1280,1000'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

let browser;
try {
  browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, timeout: 30000 });
} catch (e) {
  console.log(`skip: chromium cannot start: ${e.message.split('\n')[0]}`);
  rmSync(profile, { recursive: true, force: true });
  process.exit(77);
}
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'networkidle0' });
  if (shots) await page.screenshot({ path: `${shots}-login.png` });
  await page.type('#password', password);
  await page.click('#start');
  await page.waitForSelector('#tour:not([hidden])', { timeout: 15000 });
  if (await page.$eval('#password', (p) => p.value) !== '') throw new Error('the password stayed in its field');
  const stored = await page.evaluate(() => localStorage.length + sessionStorage.length + document.cookie.length);
  if (stored !== 0) throw new Error('the page stored something');
  console.log(`code ${await page.$eval('#shownCode', (e) => e.textContent)}`);
  await page.waitForFunction((n) => document.querySelectorAll('#devices li').length === n, { timeout: 60000 }, devices);
  console.log(`devices ${devices}`);
  await page.click(`.thumbs button[data-picture="${picture}"]`);
  console.log(`chose ${Date.now() / 1000}`);
  // A quarter turn to the right of the picture's middle, on the horizon.
  const map = await page.$('#map');
  const box = await map.boundingBox();
  await page.mouse.click(box.x + box.width * 0.75, box.y + box.height * 0.5);
  await page.waitForFunction((n) => document.querySelectorAll('#map .dot').length === n, { timeout: 15000 }, devices);
  const dots = await page.$$eval('#map .dot', (all) => all.map((d) => `${d.textContent}@${d.dataset.yaw},${d.dataset.pitch}`));
  console.log(`dots ${dots.length} ${dots.join(' ')}`);
  if (shots) {
    await page.screenshot({ path: `${shots}-es.png` });
    await page.click('#language');
    await page.screenshot({ path: `${shots}-en.png` });
  }
  while (!existsSync(endFile)) await new Promise((resolve) => setTimeout(resolve, 50));
  await page.click('#end');
  await page.waitForSelector('#login:not([hidden])', { timeout: 15000 });
  console.log('ended');
} catch (e) {
  console.error(`driver: ${e.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit();
