'use strict';
// The picture as large as the window allows at 4:3, drawn pixel for pixel: beside the
// controls and the text where that makes it larger (a landscape screen), else above them.

const pageLayout = document.getElementById('page');
const pageStage = document.getElementById('stage');
const pageCanvas = document.getElementById('screen');
const pageControls = document.getElementById('controls');
// The narrowest the column beside the picture gets.
const shortestPanel = 240;

// Whether a length in device pixels is one the layout holds exactly, in its 1/64 of a CSS
// pixel: a picture or a margin a little off would map some device pixels to a neighbour.
function exactOnDevice(device, ratio) {
  const units = device * 64 / ratio;
  return Math.abs(units - Math.round(units)) < 1e-6;
}

// The largest length up to `device` that the layout holds exactly; `device` when none is near.
function largestExact(device, ratio) {
  for (let n = device; n > 0 && n > device - 256; --n) {
    if (exactOnDevice(n, ratio)) return n;
  }
  return device;
}

// The largest 4:3 size in whole device pixels that fits: a whole multiple of 640 × 480 when
// that loses almost nothing (every pixel then the same size), else the largest there is.
function pictureSize(width, height, ratio) {
  const deviceWidth = Math.floor(width * ratio);
  const deviceHeight = Math.floor(height * ratio);
  const largest = Math.max(1, Math.floor(Math.min(deviceWidth / 4, deviceHeight / 3)));
  const whole = Math.floor(Math.min(deviceWidth / 640, deviceHeight / 480));
  let unit = whole >= 1 && whole * 160 >= 0.95 * largest ? whole * 160 : largest;
  for (let u = unit; u > 0 && u > unit - 256; --u) {
    if (exactOnDevice(4 * u, ratio) && exactOnDevice(3 * u, ratio)) {
      unit = u;
      break;
    }
  }
  return {deviceWidth: unit * 4, deviceHeight: unit * 3};
}

function fitPicture() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  const height = window.innerHeight;
  pageLayout.className = 'stacked';
  const stacked = pictureSize(width, height - pageControls.offsetHeight, ratio);
  const side = pictureSize(width - shortestPanel, height, ratio);
  const beside = side.deviceWidth > stacked.deviceWidth;
  const picture = beside ? side : stacked;
  const cssWidth = picture.deviceWidth / ratio;
  const cssHeight = picture.deviceHeight / ratio;
  pageLayout.className = beside ? 'side' : 'stacked';
  pageLayout.style.gridTemplateColumns = beside ? `${cssWidth}px minmax(0, 1fr)` : '100%';
  pageLayout.style.height = beside ? height + 'px' : '';
  // The stage fills its place; the picture sits in its middle on whole device pixels.
  const stageWidth = beside ? cssWidth : width;
  const stageHeight = beside ? height : cssHeight;
  pageStage.style.width = stageWidth + 'px';
  pageStage.style.height = stageHeight + 'px';
  pageCanvas.style.width = cssWidth + 'px';
  pageCanvas.style.height = cssHeight + 'px';
  const margin = space => largestExact(Math.floor(space / 2), ratio) / ratio;
  const left = margin(stageWidth * ratio - picture.deviceWidth);
  const top = margin(stageHeight * ratio - picture.deviceHeight);
  pageCanvas.style.marginLeft = left + 'px';
  pageCanvas.style.marginTop = top + 'px';
}

new ResizeObserver(fitPicture).observe(document.documentElement);
window.addEventListener('resize', fitPicture);
fitPicture();
