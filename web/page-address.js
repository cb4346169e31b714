'use strict';
// The page's address holds the run's settings: the switches, the seed in use (filled in for
// a run that had none), the frames, the speed and the sound. A link to it draws the same
// figure again.

const addressParams = new URLSearchParams(location.search);
const optionNames = ['seed', 'frames', 'speed'];
const settingNames = ['switches', ...optionNames];

// The address's settings, untrusted: each goes to the program as one argument, where the
// command line's own parsing checks it. Only the switches go after "--", so no value can
// be taken for another option.
function programArguments() {
  const args = [];
  for (const name of optionNames) {
    if (addressParams.has(name) && addressParams.get(name) !== '') {
      args.push('--' + name + '=' + addressParams.get(name));
    }
  }
  if (addressParams.get('mute') === '1') args.push('--mute');
  args.push('--');
  if (addressParams.has('switches')) args.push(addressParams.get('switches'));
  return args;
}

// A query with the slashes of the switches left readable.
function queryOf(params) {
  const parts = [];
  for (const [name, value] of params) {
    parts.push(name + '=' + encodeURIComponent(value).replace(/%2F/g, '/'));
  }
  return parts.length ? '?' + parts.join('&') : '';
}

// The settings in their usual order, the empty ones left out.
function settingsParams(settings) {
  const params = new URLSearchParams();
  for (const name of settingNames) {
    const value = (settings[name] || '').trim();
    if (value !== '') params.set(name, value);
  }
  if (settings.mute) params.set('mute', '1');
  return params;
}

function currentSettings() {
  const settings = {mute: addressParams.get('mute') === '1'};
  for (const name of settingNames) settings[name] = addressParams.get(name) || '';
  return settings;
}

// Rewrites the address in place, without a reload.
function setAddress(settings) {
  const params = settingsParams(settings);
  for (const name of [...addressParams.keys()]) addressParams.delete(name);
  for (const [name, value] of params) addressParams.set(name, value);
  history.replaceState(null, '', location.pathname + queryOf(params));
}

// Once the run has its seed, the address says it, and the speed it runs at.
let seedInUse = null;
function addressStarted(seed) {
  seedInUse = seed;
  const settings = currentSettings();
  settings.seed = String(seed);
  if (settings.speed === '') settings.speed = '1';
  setAddress(settings);
  fillForm();
}

function setAddressMuted(muted) {
  setAddress({...currentSettings(), mute: muted});
}

// A new run: the page loaded again with these settings.
function runWith(settings) {
  location.search = queryOf(settingsParams(settings));
}

function runAgain() {
  runWith({...currentSettings(), seed: ''});  // a new figure
}

async function copyLink() {
  try {
    await navigator.clipboard.writeText(location.href);
    say('The link is copied: it draws this figure again.');
  } catch (error) {
    say('This browser did not let the page copy; the link is the page\'s address: ' + location.href);
  }
}

const settingsForm = document.getElementById('settings');
function fillForm() {
  for (const name of settingNames) settingsForm.elements[name].value = addressParams.get(name) || '';
}
fillForm();
settingsForm.addEventListener('submit', event => {
  event.preventDefault();
  const settings = {mute: currentSettings().mute};
  for (const name of settingNames) settings[name] = settingsForm.elements[name].value;
  runWith(settings);
});
document.getElementById('copy-link').addEventListener('click', copyLink);
document.getElementById('again').addEventListener('click', runAgain);
