'use strict';
// Saving: the picture on the screen now, as the PNG --snapshot writes at that frame, and the
// run so far, as the GIF --record writes; after the run, the last graphics screen and the
// whole recording. The files are named by the seed and the switches.

const saveButton = document.getElementById('save');
const saveAnimationButton = document.getElementById('save-animation');
let lastSnapshot = null;
let lastAnimation = null;
let animationCutShort = false;
let onGraphicsScreen = false;

function enableSaving() {
  onGraphicsScreen = true;
  saveButton.disabled = false;
  saveAnimationButton.disabled = false;
}

function keepPicture(png) {
  lastSnapshot = png;
  onGraphicsScreen = false;
}

function keepRecording(gif, cutShort) {
  lastAnimation = gif;
  animationCutShort = Boolean(cutShort);
}

// quelix-seed5-L6MV.png: the seed and the switches' letters and digits.
function fileName(extension) {
  const switches = (addressParams.get('switches') || '').replace(/[^A-Za-z0-9]/g, '').slice(0, 40);
  return `quelix-seed${seedInUse}${switches ? '-' + switches : ''}.${extension}`;
}

function download(bytes, type, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// What the program handed over in the call just made, let go of here.
function takeHanded() {
  const bytes = quelixPage.handed;
  quelixPage.handed = null;
  return bytes;
}

// One picture at a time: the program keeps the screen asked for until its PNG is made.
let pictureQueue = Promise.resolve();
function pictureNow() {
  const picture = pictureQueue.then(async () => {
    if (!onGraphicsScreen) return lastSnapshot;
    Module._quelixPictureRows();
    const rows = takeHanded();
    if (rows.length === 0) return lastSnapshot;
    const compressed = await quelixPage.deflate(rows);
    const at = Module._malloc(compressed.length);
    HEAPU8.set(compressed, at);
    Module._quelixPicturePng(at, compressed.length);
    Module._free(at);
    return takeHanded();
  });
  pictureQueue = picture.catch(() => {});
  return picture;
}

// The whole recording once the screen was left, else the run so far.
function animationNow() {
  if (lastAnimation !== null) return lastAnimation;
  animationCutShort = Module._quelixAnimation() !== 0;
  return takeHanded();
}

saveButton.addEventListener('click', async () => {
  download(await pictureNow(), 'image/png', fileName('png'));
});
saveAnimationButton.addEventListener('click', () => {
  download(animationNow(), 'image/gif', fileName('gif'));
  if (animationCutShort) say('The animation holds the start of the run: a long run is recorded until the file is large.');
});
