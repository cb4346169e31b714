'use strict';
// The page's sound: the program's tones played on the audio thread by an AudioWorklet
// (tone-worklet.js) with the desktop's synthesis and device timeline. The web host hands
// over each tone event as it happens; the page starts the sound on the user's first
// gesture, or at once where the browser allows.

const quelixAudio = (() => {
  let context = null;
  let tones = null;      // the worklet's node, once it is made
  let clockTold = null;  // resolves once the worklet first knows the clock
  const wasm = fetch('tone-worklet.wasm').then(response => response.arrayBuffer());

  // Tones go over only while the context runs: others could never be heard.
  function post(message) {
    if (tones !== null && context.state === 'running') tones.port.postMessage(message);
  }

  // Where the context's clock stands on the page's, for the moment a quantum is heard.
  function tellClock(told) {
    const stamp = context.getOutputTimestamp();
    if (stamp.performanceTime > 0) {
      tones.port.postMessage({kind: 'clock', contextTime: stamp.contextTime,
                              pageTime: stamp.performanceTime / 1000});
      told();
    }
  }

  async function make() {
    context = new AudioContext({sampleRate: 48000, latencyHint: 'interactive'});
    await context.audioWorklet.addModule('tone-worklet.js');
    tones = new AudioWorkletNode(context, 'quelix-tones', {
      numberOfInputs: 0, outputChannelCount: [1], processorOptions: {wasm: await wasm}});
    tones.connect(context.destination);
    await new Promise(told => setInterval(() => tellClock(told), 100));
  }

  return {
    // Browsers let a page sound only after the user did something; until then the context
    // waits, and this is called again.
    start() {
      if (!window.AudioWorkletNode) return;
      if (context === null) {
        clockTold = make().catch(error => console.error('The page has no sound:', error.message));
      } else if (context.state === 'suspended') {
        context.resume();
      }
    },
    // Resolves once tones can sound from their start, so that the run's first tone is not
    // lost while the sound starts; at once without sound, and soon where the browser waits
    // for the user.
    ready() {
      if (clockTold === null) return Promise.resolve();
      const waitsForUser = new Promise(resolve => setTimeout(() => {
        if (context.state !== 'running') resolve();
      }, 300));
      return Promise.race([clockTold, waitsForUser]);
    },
    toneScheduled(frequency, ticks, start, end) {
      post({kind: 'tone', frequency, ticks, start, end});
    },
    tonesCut(at) {
      post({kind: 'cut', at});
    },
  };
})();
