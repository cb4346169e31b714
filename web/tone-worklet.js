// The page's tones on the audio thread: the same synthesis and device timeline as the
// desktop's, from tone-worklet.wasm, which the page hands over with the processor's options.
// The page posts the tone events and, now and then, where the context's clock stands on
// the page's clock, so that each quantum knows when it will be heard.
'use strict';

class QuelixTones extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const module = new WebAssembly.Module(options.processorOptions.wasm);
    // Nothing the synthesis does needs the system; a call would be a fault.
    const fault = () => { throw new Error('the tone module asked for the system'); };
    const imports = {};
    for (const {module: name, name: field} of WebAssembly.Module.imports(module)) {
      imports[name] = imports[name] || {};
      imports[name][field] = fault;
    }
    this.tones = new WebAssembly.Instance(module, imports).exports;
    if (this.tones._initialize) this.tones._initialize();
    this.tones.start(sampleRate);
    this.clock = null;  // {contextTime, pageTime} in seconds
    this.port.onmessage = ({data}) => {
      if (data.kind === 'tone') this.tones.toneScheduled(data.frequency, data.ticks, data.start, data.end);
      else if (data.kind === 'cut') this.tones.tonesCut(data.at);
      else if (data.kind === 'clock') this.clock = data;
    };
  }

  process(inputs, outputs) {
    const output = outputs[0][0];
    if (this.clock === null) return true;  // silence until the clocks are matched
    const heardAt = this.clock.pageTime + (currentTime - this.clock.contextTime);
    const address = this.tones.render(heardAt, output.length);
    output.set(new Float32Array(this.tones.memory.buffer, address, output.length));
    return true;
  }
}

registerProcessor('quelix-tones', QuelixTones);
