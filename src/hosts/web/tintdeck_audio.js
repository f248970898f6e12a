// The audio output's worklet: it plays the speaker's samples that the
// program's Worker sends it over a MessagePort of their own, so that neither
// the samples nor their requests pass through the page's thread. It keeps
// `lead` samples asked for ahead of what it plays, asking `request` at a time
// (its processor options); what has not come when it is due plays as silence.
//
// Its node's port carries the page's few words: { capture: true | false } to
// keep every sample played (for the page's checks), { captured: true } to
// have them sent back, and { awake: true } when the output wakes. The Worker
// hears from here { idle: true } once the speaker has had nothing to play for
// a second: the Worker, which knows whether a tone run has begun since, tells
// the page to let the output sleep, in order with its word that a run began.

const kIdleBeforeSleepSeconds = 1;

class TintdeckSpeaker extends AudioWorkletProcessor {
  constructor({ processorOptions }) {
    super();
    this.request = processorOptions.request;
    this.lead = processorOptions.lead;
    this.parts = []; // Int16Array pieces, the first partly played
    this.offset = 0; // samples of the first piece already played
    this.queued = 0; // samples held, not yet played
    this.asked = 0; // samples asked for, not yet come
    this.idleSamples = 0;
    this.toldIdle = false;
    this.capture = null;
    this.worker = null;
    this.port.onmessage = ({ data }) => {
      if (data.worker) {
        this.worker = data.worker;
        this.worker.onmessage = ({ data: part }) => this.take(part);
      }
      if (data.awake) {
        this.idleSamples = 0;
        this.toldIdle = false;
      }
      if (data.capture !== undefined) this.capture = data.capture ? [] : null;
      if (data.captured) {
        const parts = this.capture ?? [];
        this.port.postMessage({ captured: parts });
        this.capture = data.keep ? [] : null;
      }
    };
  }

  take({ samples, idle }) {
    this.asked -= samples.length;
    this.parts.push(samples);
    this.queued += samples.length;
    if (!idle) {
      this.idleSamples = 0;
      this.toldIdle = false;
    }
  }

  askForMore() {
    if (!this.worker) return;
    while (this.queued + this.asked + this.request <= this.lead) {
      // The first sample of this request is heard after all held and asked for.
      const aheadMs = ((this.queued + this.asked) * 1000) / sampleRate;
      this.worker.postMessage({ count: this.request, aheadMs });
      this.asked += this.request;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.parts.length) {
      const part = this.parts[0];
      const count = Math.min(out.length - filled, part.length - this.offset);
      for (let i = 0; i < count; ++i) out[filled + i] = part[this.offset + i] / 32768;
      if (this.capture) this.capture.push(part.slice(this.offset, this.offset + count));
      filled += count;
      this.offset += count;
      this.queued -= count;
      if (this.offset === part.length) {
        this.parts.shift();
        this.offset = 0;
      }
    }
    if (filled < out.length) {
      out.fill(0, filled);
      if (this.capture) this.capture.push(new Int16Array(out.length - filled));
    }
    for (let channel = 1; channel < outputs[0].length; ++channel) outputs[0][channel].set(out);
    this.idleSamples += out.length;
    if (this.worker && !this.toldIdle && this.idleSamples > kIdleBeforeSleepSeconds * sampleRate) {
      this.toldIdle = true;
      this.worker.postMessage({ idle: true });
    }
    this.askForMore();
    return true;
  }
}

registerProcessor("tintdeck-speaker", TintdeckSpeaker);
