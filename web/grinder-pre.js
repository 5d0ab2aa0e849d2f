// The page's side of the game, run before the program starts (emcc --pre-js). It gives the
// program its command line, its storage, its console and its sound, and shows the loading
// screen. window.grinder holds what tests and tools read:
//   firstFrameMs      ms from navigation to the first frame drawn (null before)
//   frames            frames drawn; frameMs(): the intervals of the last kKeptFrames frames
//   probe()           the game's state as the program reports it (WebMain.cpp)
//   memoryBytes()     the size of the program's memory
//   storage           {ready, persistent, pending, syncs, failures}
//   audio             {state, kind, sampleRate, framesPulled, framesPlayed, peak}: framesPlayed
//                     and peak (the largest sample, 0 for silence) are what the worklet (or
//                     the script processor) has actually played
//   ended             the exit code once the run ended (null while it runs)
//
// Storage: /data is IndexedDB (IDBFS). It is read before the program starts; every write the
// program finishes there (a file closed after writing, a rename, a removal) starts a copy to
// IndexedDB right after the frame that made it (one at a time; writes during a copy start
// another after it; a failed copy is tried twice more), and so does hiding or closing the page,
// at once, after the program has written its preferences. Where IndexedDB
// cannot be had (a private window that refuses it) the game plays on in memory and says so.
'use strict';

(function () {
  const kKeptFrames = 1200;
  const kLeadSeconds = 0.1;       // WebAudio.h: kLeadSeconds
  const kMaxBlockFrames = 8192;   // WebAudio.h: kMaxBlockFrames
  const kFallbackBlock = 2048;
  const kMixerRate = 48000;       // AudioSystem::kDefaultRate: a context at it keeps the mixer
                                  // (the page's sound starts while the theme already plays)
  const kPlayedReport = 8192;     // the worklet reports what it played every this many frames
  const dataRoot = '/data';

  const page = window.grinder = {
    firstFrameMs: null,
    frames: 0,
    ended: null,
    storage: { ready: false, persistent: false, pending: 0, syncs: 0, failures: 0 },
    audio: { state: 'none', kind: '', sampleRate: 0, framesPulled: 0, framesPlayed: 0, peak: 0 },
    frameMs: () => frameTimes.slice(1).map((t, i) => t - frameTimes[i]),
    probe: () => (page.ended === null && Module['_grinder_probe'] ? JSON.parse(UTF8ToString(Module['_grinder_probe']())) : null),
    memoryBytes: () => (typeof HEAP8 !== 'undefined' ? HEAP8.length : 0),
  };
  const frameTimes = [];

  // ---- the command line, from the query string --------------------------------------------
  // ?autoplay=1&level=3&fixed-dt&seed=7 -> --autoplay --level 3 --fixed-dt --seed 7. The program
  // checks the values; keys that are not options are ignored with a warning.
  const flags = new Set(['autoplay']);
  const values = new Set(['level', 'seed', 'scene', 'frames']);
  const args = [];
  // (No destructuring here or below: Emscripten's script optimiser does not read it.)
  new URLSearchParams(location.search).forEach((value, key) => {
    const on = value === '' || value === '1' || value === 'true';
    if (flags.has(key)) {
      if (on) args.push('--' + key);
    } else if (key === 'fixed-dt') {
      args.push('--fixed-dt');
      if (!on) args.push(value);
    } else if (values.has(key)) {
      args.push('--' + key, value);
    } else {
      console.warn('[warning] page: "' + key + '" in the address is not an option of the game; ignored');
    }
  });
  Module['arguments'] = args.concat(['--data-dir', dataRoot, '--content', '/content']);

  // ---- the console: the program's lines by their level ------------------------------------
  Module['print'] = (text) => console.log(text);
  // Log lines carry their level; anything else on stderr (a bad address option, the runtime's
  // own notes) is a warning, so that the console's warnings show why a run did not start.
  Module['printErr'] = (text) => {
    if (text.startsWith('[error]')) console.error(text);
    else if (text.startsWith('[info]')) console.log(text);
    else console.warn(text);
  };

  // ---- the loading screen and messages -----------------------------------------------------
  const $ = (id) => document.getElementById(id);
  Module['canvas'] = $('canvas');
  Module['setStatus'] = (text) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && $('bar')) $('bar').firstElementChild.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    if ($('status') && text) $('status').textContent = text.replace(/\.\.\. \(.*\)$/, '…');
  };
  function showMessage(text) {
    const box = $('message');
    if (!box) return;
    box.textContent = text;
    box.style.display = 'flex';
    if ($('loading')) $('loading').style.display = 'none';
  }
  Module['onAbort'] = (what) => {
    console.error('[error] page: the game stopped: ' + what);
    showMessage('The game stopped with an error. Reload the page to play again.');
  };
  Module['grinderEnded'] = (code) => {
    page.ended = code;
    persist.request();
    if (code !== 0) showMessage('The game could not go on (see the browser console). Reload the page to try again.');
  };
  Module['grinderFrameDrawn'] = () => {
    const now = performance.now();
    if (page.firstFrameMs === null) {
      page.firstFrameMs = now;
      if ($('loading')) $('loading').style.display = 'none';
    }
    page.frames++;
    frameTimes.push(now);
    if (frameTimes.length > kKeptFrames) frameTimes.shift();
  };

  // ---- storage -----------------------------------------------------------------------------
  // A copy starts after the program's current frame (a write and the rename that completes it
  // happen within one frame), so it never sees a file half-way. A copy that fails (a file went
  // away while it ran) is tried again; only repeated failures are reported.
  const persist = {
    running: false,
    queued: false,
    again: false,
    tries: 0,
    reported: false,
    request() {
      if (!page.storage.persistent) return;
      page.storage.pending = 1;
      if (this.running) {
        this.again = true;
        return;
      }
      if (this.queued) return;
      this.queued = true;
      setTimeout(() => this.run(), 0);
    },
    run() {
      this.queued = false;
      this.running = true;
      FS.syncfs(false, (err) => {
        this.running = false;
        if (err && ++this.tries < 3) {
          this.again = true;
        } else if (err) {
          page.storage.failures++;
          if (!this.reported) console.error('[error] storage: the progress could not be written to IndexedDB (' + err + '); it is kept while the page is open');
          this.reported = true;
          this.tries = 0;
        } else {
          page.storage.syncs++;
          this.tries = 0;
        }
        if (this.again) {
          this.again = false;
          this.request();
        } else {
          page.storage.pending = 0;
        }
      });
    },
  };

  const inData = (path) => typeof path === 'string' && (path === dataRoot || path.startsWith(dataRoot + '/'));
  function watchWrites() {
    const wrap = (name, wrote) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (wrote.apply(null, arguments)) persist.request();
        return result;
      };
    };
    const O_ACCMODE = 3;  // O_WRONLY or O_RDWR
    wrap('close', (stream) => !!stream && (stream.flags & O_ACCMODE) !== 0 && inData(stream.path));
    wrap('rename', (from, to) => inData(from) || inData(to));
    wrap('unlink', (path) => inData(path));
    wrap('rmdir', (path) => inData(path));
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    FS.mkdir(dataRoot);
    let mounted = false;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
      FS.mount(IDBFS, {}, dataRoot);
      mounted = true;
    } catch (e) {
      console.warn('[warning] storage: ' + e.message + '; progress is kept only while the page is open');
    }
    if (!mounted) {
      page.storage.ready = true;
      return;
    }
    addRunDependency('grinder-storage');
    FS.syncfs(true, (err) => {
      if (err) console.warn('[warning] storage: IndexedDB could not be read (' + err + '); progress is kept only while the page is open');
      page.storage.persistent = !err;
      page.storage.ready = true;
      watchWrites();
      removeRunDependency('grinder-storage');
    });
  }]);

  function pageHidden() {
    if (page.ended === null && Module['_grinder_page_hidden'] && runtimeInitialized) Module['_grinder_page_hidden']();
    // At once, not after a frame: the page may be gone after this task.
    if (page.storage.persistent && !persist.running) persist.run();
    else persist.request();
    audio.suspend();
  }
  document.addEventListener('visibilitychange', () => (document.visibilityState === 'hidden' ? pageHidden() : audio.resume()));
  window.addEventListener('pagehide', pageHidden);

  // ---- sound -------------------------------------------------------------------------------
  // The worklet plays what the main thread posts, in order; silence when it has nothing. It
  // reports back how many frames it played and their largest sample, so the page knows what
  // was heard.
  const workletSource = [
    'class GrinderFeed extends AudioWorkletProcessor {',
    'constructor() { super(); this.queue = []; this.at = 0; this.played = 0; this.peak = 0;',
    'this.port.onmessage = (e) => this.queue.push(e.data); }',
    'process(inputs, outputs) {',
    'const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];',
    'for (let i = 0; i < left.length; i++) {',
    'const block = this.queue[0];',
    'if (!block) { left[i] = 0; right[i] = 0; continue; }',
    'left[i] = block[this.at]; right[i] = block[this.at + 1]; this.at += 2;',
    'this.peak = Math.max(this.peak, Math.abs(left[i]), Math.abs(right[i])); this.played++;',
    'if (this.at >= block.length) { this.queue.shift(); this.at = 0; }',
    '}',
    'if (this.played >= ' + kPlayedReport + ') { this.port.postMessage({ played: this.played, peak: this.peak }); this.played = 0; this.peak = 0; }',
    'return true;',
    '}',
    '}',
    'registerProcessor(\'grinder-feed\', GrinderFeed);',
  ].join('\n');

  const heard = (frames, peak) => {
    page.audio.framesPlayed += frames;
    page.audio.peak = Math.max(page.audio.peak, peak);
  };
  const audio = {
    context: null,
    node: null,
    block: 0,
    sent: 0,  // frames posted to the worklet, on the context's clock
    sampleRate() { return this.context ? this.context.sampleRate : 0; },
    pull(frames) {
      if (!this.block) this.block = Module['_malloc'](kMaxBlockFrames * 2 * 4);
      Module['_grinder_audio_pull'](this.block, frames);
      page.audio.framesPulled += frames;
      return HEAPF32.subarray(this.block >> 2, (this.block >> 2) + frames * 2);
    },
    start() {
      if (this.context || !runtimeInitialized) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        console.warn('[warning] audio: this browser has no Web Audio; the game plays silent');
        page.audio.state = 'unavailable';
        return;
      }
      // At the mixer's rate where the browser allows it (it resamples to the device); at the
      // device's own rate otherwise (WebAudioDevice.h says when the mixer follows it).
      try {
        this.context = new Context({ latencyHint: 'interactive', sampleRate: kMixerRate });
      } catch (e) {
        try {
          this.context = new Context({ latencyHint: 'interactive' });
        } catch (e2) {
          console.warn('[warning] audio: no audio context (' + e2.message + '); the game plays silent');
          page.audio.state = 'unavailable';
          return;
        }
      }
      const ctx = this.context;
      page.audio.sampleRate = ctx.sampleRate;
      ctx.onstatechange = () => (page.audio.state = ctx.state);
      ctx.resume().catch(() => {});
      page.audio.state = ctx.state;
      const fallback = () => {
        const node = ctx.createScriptProcessor(kFallbackBlock, 0, 2);
        node.onaudioprocess = (e) => {
          const samples = this.pull(kFallbackBlock);
          const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
          let peak = 0;
          for (let i = 0; i < kFallbackBlock; i++) {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
            peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
          }
          heard(kFallbackBlock, peak);
        };
        node.connect(ctx.destination);
        this.node = node;
        page.audio.kind = 'script-processor';
      };
      if (!ctx.audioWorklet) return fallback();
      const url = URL.createObjectURL(new Blob([workletSource], { type: 'application/javascript' }));
      ctx.audioWorklet.addModule(url).then(() => {
        this.node = new AudioWorkletNode(ctx, 'grinder-feed', { numberOfInputs: 0, outputChannelCount: [2] });
        this.node.port.onmessage = (e) => heard(e.data.played, e.data.peak);
        this.node.connect(ctx.destination);
        this.sent = Math.round(ctx.currentTime * ctx.sampleRate);
        page.audio.kind = 'worklet';
      }, (e) => {
        console.warn('[warning] audio: the worklet could not be loaded (' + e + '); using a script processor');
        fallback();
      });
    },
    pump() {
      const ctx = this.context;
      if (!ctx || page.audio.kind !== 'worklet' || ctx.state !== 'running') return;
      const now = Math.round(ctx.currentTime * ctx.sampleRate);
      if (this.sent < now) this.sent = now;  // starved (a stall): start again from now
      let wanted = Math.round((ctx.currentTime + kLeadSeconds) * ctx.sampleRate) - this.sent;
      while (wanted > 0) {
        const frames = Math.min(wanted, kMaxBlockFrames);
        const samples = this.pull(frames).slice();
        this.node.port.postMessage(samples, [samples.buffer]);
        this.sent += frames;
        wanted -= frames;
      }
    },
    suspend() { if (this.context && this.context.state === 'running') this.context.suspend().catch(() => {}); },
    resume() { if (this.context && this.context.state === 'suspended') this.context.resume().catch(() => {}); },
  };
  Module['grinderAudio'] = audio;
  // Browsers start sound only inside a gesture.
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown']) {
    window.addEventListener(type, () => { audio.start(); audio.resume(); }, { capture: true, passive: true });
  }
})();
