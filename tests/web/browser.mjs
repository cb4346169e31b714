// The built page served on 127.0.0.1 and Debian's Chromium to open it, for the tests and
// the measurements.
import {spawn} from 'node:child_process';
import puppeteer from 'puppeteer-core';

// Serves the folder on a free port; returns the server and its address.
export async function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                       {cwd: folder, stdio: ['ignore', 'pipe', 'ignore']});
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', data => {
      const port = /port (\d+)/.exec(data.toString());
      if (port) resolve(`http://127.0.0.1:${port[1]}`);
    });
    server.on('exit', () => reject(new Error('the static server did not start')));
  });
  return {server, origin};
}

// Chromium's sandbox refuses to run as root, so only then is it turned off. `args`: more of
// Chromium's switches.
export function launchBrowser(args = []) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium-headless-shell',
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), ...args],
  });
}
