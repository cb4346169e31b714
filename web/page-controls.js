'use strict';
// Touch and pointer: a tap on the picture is a key, and the controls beside it freeze, end,
// run again, go full screen and turn the sound on and off.

const freezeButton = document.getElementById('freeze');
const endButton = document.getElementById('end');
const fullscreenButton = document.getElementById('fullscreen');
const soundButton = document.getElementById('sound');

// A tap does what a key does: it ends the animation, a freeze, or the run.
document.getElementById('stage').addEventListener('click', () => {
  pressKey('Enter');
  document.getElementById('screen').focus({preventScroll: true});
});

// Space freezes a running figure and lets a frozen one go on.
freezeButton.addEventListener('click', () => pressKey(' '));
endButton.addEventListener('click', () => pressKey('Escape'));

function markFrozen(frozen) {
  freezeButton.setAttribute('aria-pressed', String(Boolean(frozen)));
}

function controlsReady() {
  endButton.disabled = false;
}

function controlsStarted() {
  freezeButton.disabled = false;
  enableSaving();
}

function controlsEnded() {
  freezeButton.disabled = true;
  endButton.disabled = true;
  markFrozen(false);
  document.getElementById('again').focus();
}

// The page itself goes full screen, so that the controls stay beside the picture.
if (!document.fullscreenEnabled) fullscreenButton.hidden = true;
fullscreenButton.addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => say('This browser did not go full screen.'));
});
document.addEventListener('fullscreenchange', () => {
  fullscreenButton.setAttribute('aria-pressed', String(document.fullscreenElement !== null));
});

// The sound switch works at once; the address keeps it for the next run.
function setSound(on) {
  soundButton.setAttribute('aria-pressed', String(on));
}
setSound(addressParams.get('mute') !== '1');
soundButton.addEventListener('click', () => {
  const on = soundButton.getAttribute('aria-pressed') !== 'true';
  startAudio();
  if (ready && running) Module._quelixSetMuted(on ? 0 : 1);
  setSound(on);
  setAddressMuted(!on);
});
