'use strict';
// The page's floors, for page_cpu.mjs: the canvas as large as the page shows it (?width=
// and height= in CSS pixels), and either the same puts as the page made, at the same
// times, with nothing else (replay), or animation frames that do nothing (frames).
const query = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
canvas.style.width = `${query.get('width')}px`;
canvas.style.height = `${query.get('height')}px`;
const context = canvas.getContext('2d');

// A picture of the 16 colours to put from.
const picture = new ImageData(640, 480);
const words = new Uint32Array(picture.data.buffer);
for (let i = 0; i < words.length; ++i) words[i] = 0xFF000000 | (((i * 7919) >>> 3) % 16) * 0x101010;

// Puts each of trace's [milliseconds, x, y, width, height] once its time since the start
// has come, at the next animation frame, as the page's puts show.
function replay(trace) {
  const start = performance.now();
  let next = 0;
  const frame = now => {
    for (; next < trace.length && trace[next][0] <= now - start; ++next) {
      const [, x, y, width, height] = trace[next];
      context.putImageData(picture, 0, 0, x, y, width, height);
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

function frames() {
  const frame = () => requestAnimationFrame(frame);
  requestAnimationFrame(frame);
}

window.floor = {replay, frames};
