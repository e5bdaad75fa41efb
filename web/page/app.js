// The page: builds every control from the model's own parameter table,
// keeps sliders, number fields and the model in step, draws the four views
// and the live response, and offers the scripting interface window.tessivo.
'use strict';

(() => {
  // What the controls are called; ranges, steps and defaults come from the
  // model's table at run time.
  const captions = {
    RadiusOfReceptiveField: 'Radius of receptive field (pixels)',
    ExponentialDecay: 'Dendritic attenuation (exponential decay constant)',
    DistanceToSoma: 'Distance to soma (pixels)',
    Parameter1: 'Parameter #1 (speed)',
    Parameter2: 'Parameter #2 (period)',
    RadiusOfStimulus: 'Size of stimulus (radius, pixels)',
    StimulusXOffset: 'Stimulus X offset (pixels, right)',
    StimulusYOffset: 'Stimulus Y offset (pixels, up)',
    StimulusRotationAngle: 'Rotation of stimulus (degrees)',
    SpontaneousActivity: 'Spontaneous activity (spikes/s)',
    TimeScale: 'Time scale (time units per bin)',
    begin_PSTH_circular_stimulus_of_variable_radius_experiment: 'Averaging range: begin from bin',
    end_PSTH_circular_stimulus_of_variable_radius_experiment: 'Averaging range: end at bin',
  };
  const groups = [
    { section: 'ReceptiveField', title: 'Receptive field', reset: 'Reset neuron settings' },
    { section: 'Stimulus', title: 'Stimulus', reset: 'Reset stimulus settings' },
    { section: 'PSTH', title: 'PSTH', reset: 'Reset PSTH settings' },
    { section: 'CircularStimulusExperiment', title: 'Circular stimulus of variable radius experiment',
      reset: 'Reset circular experiment settings' },
  ];
  const pageNames = { 1: 'Receptive field', 2: 'Stimulus', 3: 'PSTH', 4: 'Experiment' };
  const pageFiles = { 1: 'receptive-field', 2: 'stimulus', 3: 'psth', 4: 'experiment' };
  const STRIP_SECONDS = 20;
  const BEGIN = 'begin_PSTH_circular_stimulus_of_variable_radius_experiment';
  const END = 'end_PSTH_circular_stimulus_of_variable_radius_experiment';

  const $ = (id) => document.getElementById(id);
  const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;

  let M = null;      // the compiled model
  let api = null;
  let table = [];    // the parameter rows
  const rows = {};   // key -> { p, range, number, row }
  let state = null;  // the last tessivo_state()
  let page = 1;
  // The receptive-field (1) and stimulus (2) pictures, copied out of the
  // model when first wanted after they changed: a run or a computation on
  // another view copies nothing.
  let pictures = { 1: null, 2: null };
  let experiment = { points: [], count: 0, measured: 0, running: false };
  const strip = [];
  let audio = null;
  let announceTimer = 0;
  const liveTimes = [];

  // ---------------------------------------------------------------- model

  // Plain calls into the model. Strings go in through the model's stack and
  // come back as text; unlike the module's own wrappers these stay plain
  // calls while an experiment waits for the page, so the page can read the
  // model between its steps.
  // Only short texts (names) go through the stack; a call that fails inside
  // the model throws an Error with a message, never a bare number.
  function bind(module) {
    const c = (name, ret, args = []) => {
      const fn = module['_' + name];
      return (...values) => {
        if (broken) throw new Error('The model is being restarted after a failure; try again in a moment.');
        const top = module.stackSave();
        try {
          const converted = values.map((v, i) => {
            if (args[i] !== 'string') return v;
            const text = String(v).slice(0, 256);
            const size = module.lengthBytesUTF8(text) + 1;
            const at = module.stackAlloc(size);
            module.stringToUTF8(text, at, size);
            return at;
          });
          const result = fn(...converted);
          return ret === 'string' ? module.UTF8ToString(result) : result;
        } catch (err) {
          throw modelFailed(err);
        } finally {
          module.stackRestore(top);
        }
      };
    };
    // A file's bytes, NUL bytes and all, through the heap: the stack is small.
    const loadBytes = (bytes) => {
      if (broken) throw new Error('The model is being restarted after a failure; try again in a moment.');
      let at = 0;
      try {
        at = module._malloc(Math.max(1, bytes.length));
        if (!at) return -2;
        module.HEAPU8.set(bytes, at);
        return module._tessivo_load_bytes(at, bytes.length);
      } catch (err) {
        throw modelFailed(err);
      } finally {
        if (at && !broken) module._free(at);
      }
    };
    return {
      parameters: c('tessivo_parameters', 'string', []),
      state: c('tessivo_state', 'string', []),
      set: c('tessivo_set', 'number', ['string', 'number']),
      get: c('tessivo_get', 'number', ['string']),
      reset: c('tessivo_reset', 'number', ['string']),
      compute: c('tessivo_compute', 'number', []),
      computeField: c('tessivo_compute_field', 'number', []),
      previewStimulus: c('tessivo_preview_stimulus', 'number', []),
      message: c('tessivo_message', 'string', []),
      psth: c('tessivo_psth', 'number', []),
      psthLength: c('tessivo_psth_length', 'number', []),
      psthText: c('tessivo_psth_text', 'string', ['number']),
      image: c('tessivo_image', 'number', ['number']),
      liveCompute: c('tessivo_live_compute', 'number', []),
      liveMessage: c('tessivo_live_message', 'string', []),
      livePsth: c('tessivo_live_psth', 'number', []),
      liveBinCount: c('tessivo_live_bin_count', 'number', []),
      liveAverage: c('tessivo_live_average', 'number', []),
      liveOffTime: c('tessivo_live_stimulus_off_time', 'number', []),
      experimentStop: c('tessivo_experiment_stop', null, []),
      experimentProgress: c('tessivo_experiment_progress', 'number', []),
      experimentResults: c('tessivo_experiment_results', 'number', []),
      experimentCount: c('tessivo_experiment_count', 'number', []),
      experimentMeasured: c('tessivo_experiment_measured', 'number', []),
      loadBytes,
      save: c('tessivo_save', 'string', []),
      maxFileSize: c('tessivo_max_file_size', 'number', []),
      listenStart: c('tessivo_listen_start', null, ['number']),
      listenUpdate: c('tessivo_listen_update', null, []),
      listenRender: c('tessivo_listen_render', 'number', ['number']),
      listenRate: c('tessivo_listen_sample_rate', 'number', []),
      experimentRun: async () => {
        try {
          return await module.ccall('tessivo_experiment_run', 'number', [], [], { async: true });
        } catch (err) {
          throw modelFailed(err);
        }
      },
    };
  }

  const doubles = (ptr, n) => new Float64Array(M.HEAPF64.buffer, ptr, n);

  function readState() {
    state = JSON.parse(api.state());
    lastValues = state.values;
    return state;
  }

  // ---------------------------------------------------------------- failures

  // A failure inside the model (a trap, memory) leaves its memory in no
  // known state: the page says so, starts a fresh model and gives it the
  // values it had before the failing call, so nothing the user set is lost.
  let broken = false;
  let lastValues = null;
  function modelFailed(err) {
    if (broken) return new Error('The model failed and is being restarted.');
    broken = true;
    const why = err && err.message ? err.message : String(err);
    setTimeout(() => recover(lastValues), 0);
    return new Error('The model failed (' + why + '); it is restarted with the values it had.');
  }
  async function recover(values) {
    try {
      M = await createTessivo();
      api = bind(M);
      broken = false;
      for (const p of table) {
        if (values && Number.isFinite(values[p.key])) api.set(p.key, values[p.key]);
      }
      api.set('ActivePage', page);
      commit();
      showAlert('The model failed and was restarted; every value is as it was before.');
    } catch (err) {
      showAlert('The model could not be restarted (' + err.message + '); please reload the page.');
    }
  }

  // Handlers of the page's controls: an error becomes a message on the
  // page, never an uncaught error.
  function guarded(fn) {
    return (...args) => {
      try {
        const result = fn(...args);
        if (result && typeof result.catch === 'function') result.catch((err) => showAlert(err.message || String(err)));
        return result;
      } catch (err) {
        showAlert(err.message || String(err));
        return undefined;
      }
    };
  }
  const on = (target, type, fn) => target.addEventListener(type, guarded(fn));

  function picture(which) {
    if (!pictures[which]) pictures[which] = imageOf(which);
    return pictures[which];
  }
  function picturesChanged() { pictures = { 1: null, 2: null }; }

  function imageOf(which) {
    const ptr = api.image(which);
    return new ImageData(new Uint8ClampedArray(M.HEAPU8.slice(ptr, ptr + 500 * 500 * 4)), 500, 500);
  }

  // ---------------------------------------------------------------- numbers

  function text(v) {
    if (!Number.isFinite(v)) return String(v);
    return String(Number(v.toPrecision(15)));
  }
  const fixed = (v, d) => (Number.isFinite(v) ? v.toFixed(d) : '–');
  const rowOf = (key) => rows[Object.keys(rows).find((k) => k.toLowerCase() === String(key).toLowerCase())];
  const paramOf = (key) => table.find((p) => p.key.toLowerCase() === String(key).toLowerCase());
  const barOf = (p) => (state && state.bars[p.key]) || [p.barMinimum, p.barMaximum];
  const positionFor = (p, v) => {
    const [lo, hi] = barOf(p);
    return Math.min(Math.max(Math.floor(v * p.scale), lo), Math.max(lo, hi));
  };

  // ---------------------------------------------------------------- controls

  function buildControls() {
    const host = $('groups');
    for (const g of groups) {
      const fs = document.createElement('fieldset');
      fs.id = 'group-' + g.section;
      const legend = document.createElement('legend');
      legend.textContent = g.title;
      fs.append(legend);
      if (g.section === 'Stimulus') fs.append(stimulusChoices());
      for (const p of table) {
        if (p.section !== g.section || !(p.scale > 0)) continue;
        fs.append(parameterRow(p));
      }
      if (g.section === 'Stimulus') {
        const inv = document.createElement('label');
        inv.className = 'check';
        inv.innerHTML = '<input type="checkbox" id="inverted"> Inverted stimulus';
        fs.append(inv);
        on(inv.querySelector('input'), 'change', (e) => {
          api.set('InvertedStimulus', e.target.checked ? 1 : 0);
          schedule();
        });
      }
      const readouts = document.createElement('dl');
      readouts.className = 'readouts';
      readouts.id = 'readouts-' + g.section;
      fs.append(readouts);
      const actions = document.createElement('div');
      actions.className = 'group-actions';
      if (g.section === 'CircularStimulusExperiment') {
        const about = document.createElement('p');
        about.className = 'hint';
        about.id = 'experiment-about';
        about.textContent = EXPERIMENT_ABOUT;
        const grating = document.createElement('p');
        grating.className = 'note';
        grating.id = 'experiment-grating';
        grating.textContent = EXPERIMENT_GRATING;
        grating.hidden = true;
        const result = document.createElement('p');
        result.id = 'experiment-result';
        result.className = 'desc';
        fs.append(about, grating, result);
        actions.innerHTML = '<button type="button" id="run" class="primary" aria-describedby="experiment-about experiment-grating">'
          + 'Run experiment</button><button type="button" id="stop" disabled>Stop experiment</button>';
      }
      const reset = document.createElement('button');
      reset.type = 'button';
      reset.textContent = g.reset;
      reset.id = 'reset-' + g.section;
      on(reset, 'click', () => resetGroup(g.section));
      actions.append(reset);
      fs.append(actions);
      if (g.section === 'CircularStimulusExperiment') {
        const pl = document.createElement('label');
        pl.htmlFor = 'progress';
        pl.textContent = 'Experiment progress';
        const pr = document.createElement('progress');
        pr.id = 'progress';
        pr.max = 100;
        pr.value = 0;
        fs.append(pl, pr);
      }
      host.append(fs);
    }
    on($('run'), 'click', () => runExperiment());
    on($('stop'), 'click', () => api.experimentStop());
  }

  function stimulusChoices() {
    const fs = document.createElement('fieldset');
    fs.className = 'choices';
    fs.innerHTML = '<legend class="visually-hidden">Stimulus type</legend>'
      + '<label class="check"><input type="radio" name="stype" id="type-circular" value="1"> Circular stimulus</label>'
      + '<label class="check"><input type="radio" name="stype" id="type-grating" value="2"> Grating stimulus</label>';
    on(fs, 'change', (e) => {
      if (e.target.name !== 'stype') return;
      api.set('StimulusType', Number(e.target.value));
      schedule();
    });
    return fs;
  }

  function parameterRow(p) {
    const row = document.createElement('div');
    row.className = 'param';
    const id = 'p-' + p.key;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.id = id + '-label';
    label.textContent = captions[p.key] || p.key;
    const range = document.createElement('input');
    range.type = 'range';
    range.id = id;
    range.step = 1;
    const number = document.createElement('input');
    // A text field: a number field of the browser drops a decimal comma
    // ("1,5" became 15); this one reads it as the separator.
    number.type = 'text';
    number.className = 'number';
    number.id = id + '-number';
    number.inputMode = 'decimal';
    number.autocomplete = 'off';
    number.spellcheck = false;
    number.setAttribute('aria-labelledby', label.id);
    const note = document.createElement('span');
    note.className = 'range-note';
    note.id = id + '-note';
    number.setAttribute('aria-describedby', note.id);
    range.setAttribute('aria-describedby', note.id);
    row.append(label, range, number, note);
    const r = { p, range, number, row, note };
    rows[p.key] = r;
    if (p.key === 'RadiusOfReceptiveField') {
      // A result of the other parameters: shown, not edited.
      range.disabled = true;
      number.readOnly = true;
      number.setAttribute('aria-readonly', 'true');
    }
    on(range, 'input', () => {
      const v = Number(range.value) / p.scale;
      api.set(p.key, v);
      showValue(r, v);
      live();
      preview(p.key);
    });
    on(range, 'change', () => schedule());
    on(number, 'change', () => typed(r));
    on(number, 'keydown', (e) => { if (e.key === 'Enter') typed(r); });
    return row;
  }

  function showValue(r, v) {
    r.number.value = text(v);
    r.range.value = positionFor(r.p, v);
    r.range.setAttribute('aria-valuetext', text(v));
  }

  // A typed value: inside the slider's range it is taken exactly; outside,
  // or not a number, the field gets its value back and a message says why.
  // A number as typed: a point or a comma as the decimal separator (one of
  // them), an exponent, nothing else; NaN when it is not such a number.
  function typedNumber(raw) {
    let t = String(raw).trim();
    if (!t.includes('.') && (t.match(/,/g) || []).length === 1) t = t.replace(',', '.');
    return /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
  }

  function typed(r) {
    const p = r.p;
    const [lo, hi] = barOf(p);
    const v = typedNumber(r.number.value);
    const current = api.get(p.key);
    if (Number.isFinite(v) && v === current) { showValue(r, current); return; }
    const inRange = Number.isFinite(v) && v * p.scale >= lo && v * p.scale <= hi && (!p.integer || Number.isInteger(v));
    if (!inRange) {
      showAlert((Number.isNaN(v) ? '\u201c' + r.number.value.trim() + '\u201d is not a number. ' : '') + 'Please enter value from ' + text(lo / p.scale) + ' to ' + text(hi / p.scale)
        + (p.integer ? ' (a whole number)' : '') + ' for “' + (captions[p.key] || p.key) + '”.');
      showValue(r, current);
      return;
    }
    api.set(p.key, v);
    schedule();
  }

  function resetGroup(section) {
    api.reset(section);
    if (section === 'CircularStimulusExperiment') { refresh(); live(); return; }
    schedule();
  }

  // Every control shows the model's values and present ranges.
  // The stimulus type and inversion as the model holds them, and what they
  // mean for the experiment.
  function showChoices() {
    const grating = api.get('StimulusType') === 2;
    $('type-circular').checked = !grating;
    $('type-grating').checked = grating;
    rows.StimulusRotationAngle.row.hidden = !grating;
    $('inverted').checked = api.get('InvertedStimulus') !== 0;
    $('experiment-grating').hidden = !grating;
    if (!experiment.running) $('run').disabled = grating;
  }

  function showControls() {
    for (const key of Object.keys(rows)) {
      const r = rows[key];
      const [lo, hi] = barOf(r.p);
      r.range.min = lo;
      r.range.max = Math.max(lo, hi);
      r.note.textContent = 'From ' + text(lo / r.p.scale) + ' to ' + text(hi / r.p.scale)
        + ', start-up value ' + text(r.p.default) + '.';
      if (document.activeElement !== r.number) showValue(r, state.values[key]);
      else r.range.value = positionFor(r.p, state.values[key]);
    }
    showChoices();
    const ro = state.readouts;
    const dl = (id, items) => {
      $(id).innerHTML = items.map(([k, v]) => '<dt>' + k + '</dt><dd>' + v + '</dd>').join('');
    };
    dl('readouts-ReceptiveField', [['Border radius', text(ro.BorderRadius) + ' pixels'],
      ['Longest delay (MaxDelay)', fixed(ro.MaxDelay, 4)]]);
    dl('readouts-Stimulus', [['Covers the receptive field', ro.Covers ? 'yes' : 'no']]);
    dl('readouts-PSTH', [['Stimulus off at time', fixed(ro.StimulusOffTime, 4) + ' (bin ' + ro.StimulusOffBin + ')'],
      ['Bins computed', String(ro.ComputedBinCount)]]);
    dl('readouts-CircularStimulusExperiment', [['Averaging range', rangeWords(state.values)
      + ' (the stimulus is off from bin ' + ro.StimulusOffBin + ')']]);
  }

  // ---------------------------------------------------------------- computing

  // Changes are computed once per frame, all those made since the last one
  // together: a script's set() or a slider's release returns at once.
  let dirty = false;
  let frameAsked = false;
  function schedule() {
    dirty = true;
    if (frameAsked) return;
    frameAsked = true;
    const run = () => {
      if (!frameAsked) return;
      frameAsked = false;
      guarded(flush)();
    };
    requestAnimationFrame(run);
    // A page in the background gets no frames; its readers still flush.
    setTimeout(run, 100);
  }
  function flush() {
    if (livePending && !broken && !experiment.running && !dirty) live();
    if (!dirty || broken || experiment.running) return;
    dirty = false;
    commit();
  }

  function commit() {
    const failed = api.compute();
    const message = api.message();
    readState();
    // A notice of the last computation goes as soon as one says nothing.
    if (failed || message) showAlert(message, 'model');
    else if (alertFrom === 'model') hideAlert();
    if (!failed) {
      picturesChanged();
    }
    refresh();
    live();
  }

  function refresh() {
    readState();
    showControls();
    drawView();
  }

  // The live response after the frame that is being drawn.
  let livePending = false;
  function liveLater() {
    livePending = true;
    const run = guarded(() => { if (livePending && !broken && !experiment.running) live(); });
    requestAnimationFrame(() => setTimeout(run, 0));
  }

  // The live response: computed at every slider position, drags included.
  function live() {
    livePending = false;
    const t0 = performance.now();
    const failed = api.liveCompute();
    const count = failed ? 0 : api.liveBinCount();
    const bins = doubles(api.livePsth(), Math.max(count, 1));
    const values = state.values;
    const average = failed ? NaN : api.liveAverage();
    const canvas = $('live-psth');
    const ctx = fit(canvas);
    TessivoPlots.drawPSTH(ctx, canvas.clientWidth, canvas.clientHeight, {
      bins, count, timeScale: values.TimeScale, offTime: api.liveOffTime(),
      begin: values[BEGIN], end: values[END], error: failed ? api.liveMessage() : '',
    });
    const shown = Number.isFinite(average) ? fixed(average, 2) : '–';
    $('average').textContent = shown;
    $('average-caption').textContent = 'Average spike frequency over ' + rangeWords(values);
    $('live-desc').textContent = failed
      ? 'No PSTH: ' + api.liveMessage()
      : describePSTH(bins, count, values.TimeScale, api.liveOffTime());
    const now = performance.now() / 1000;
    strip.push({ seconds: now, value: average, valid: Number.isFinite(average) });
    while (strip.length > 2 && strip[1].seconds < now - STRIP_SECONDS) strip.shift();
    drawStrip();
    // Announced once the value has settled, not at every step of a drag.
    // One sentence once the value has settled (no change for 600 ms, so at
    // most about twice a second), and none when it says the same again.
    clearTimeout(announceTimer);
    announceTimer = setTimeout(() => {
      const sentence = Number.isFinite(average)
        ? 'Average ' + shown + ' spikes per second.' : 'No average: the range is empty or the computation failed.';
      if ($('average-announce').textContent !== sentence) $('average-announce').textContent = sentence;
    }, 600);
    if (audio) api.listenUpdate();
    liveTimes.push(performance.now() - t0);
    if (liveTimes.length > 1000) liveTimes.shift();
  }

  function drawStrip() {
    const canvas = $('strip');
    const ctx = fit(canvas);
    TessivoPlots.drawStrip(ctx, canvas.clientWidth, canvas.clientHeight, strip, performance.now() / 1000, STRIP_SECONDS);
    const valid = strip.filter((p) => p.valid && p.seconds > performance.now() / 1000 - STRIP_SECONDS);
    if (valid.length) {
      const lo = Math.min(...valid.map((p) => p.value)), hi = Math.max(...valid.map((p) => p.value));
      $('strip-desc').textContent = 'Over the last 20 seconds the average went from ' + fixed(lo, 2) + ' to '
        + fixed(hi, 2) + ' spikes/s; now ' + fixed(strip[strip.length - 1].value, 2) + '.';
    } else {
      $('strip-desc').textContent = 'No average in the last 20 seconds.';
    }
  }

  // A canvas drawn at the screen's resolution, in CSS pixels.
  function fit(canvas) {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    return ctx;
  }

  // The bins the average is taken over, in the same words everywhere: from
  // the begin bin up to the one before the end bin.
  function rangeWords(values) {
    const begin = Math.min(values[BEGIN], values[END]), end = Math.max(values[BEGIN], values[END]);
    return end > begin ? 'bins ' + begin + ' to ' + (end - 1) : 'no bins (the range ' + begin + ' to ' + end + ' is empty)';
  }

  function describePSTH(bins, count, timeScale, offTime) {
    if (!count) return 'No bins computed.';
    let hi = 0, lo = 0;
    for (let j = 1; j < count; ++j) { if (bins[j] > bins[hi]) hi = j; if (bins[j] < bins[lo]) lo = j; }
    return 'PSTH of ' + count + ' bins; the stimulus is on until time ' + fixed(offTime, 2)
      + '. Highest ' + fixed(bins[hi], 2) + ' spikes/s at time ' + fixed(hi * timeScale, 2)
      + ', lowest ' + fixed(bins[lo], 2) + ' at time ' + fixed(lo * timeScale, 2) + '.';
  }

  // ---------------------------------------------------------------- views

  // The page the model is told is on show. During a run the stimulus view
  // shows the radius under test as the desktop's radius bar draws it (a
  // white disc over the field), once a frame, so the model need not paint
  // the stimulus at every step.
  const modelPage = (n) => (experiment.running && n === 2 ? 0 : n);

  function selectPage(n, focus) {
    page = n;
    // The model knows which picture is in view: an experiment run while the
    // stimulus is shown computes each step in full and shows it growing.
    if (api) api.set('ActivePage', modelPage(n));
    for (let i = 1; i <= 4; ++i) {
      const tab = $('tab-' + i);
      tab.setAttribute('aria-selected', String(i === n));
      tab.tabIndex = i === n ? 0 : -1;
    }
    $('view-panel').setAttribute('aria-labelledby', 'tab-' + n);
    // On a phone the current view's group moves up under the picture.
    $('groups').dataset.page = String(n);
    if (focus) $('tab-' + n).focus();
    drawView();
  }

  function drawView() {
    const canvas = $('view');
    // Pictures pixel for pixel; plots at the screen's resolution, so their
    // text keeps its size however small the picture is shown.
    let ctx, w = 500, h = 500;
    if (page === 1 || page === 2) {
      if (canvas.width !== 500 || canvas.height !== 500) { canvas.width = 500; canvas.height = 500; }
      ctx = canvas.getContext('2d');
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    } else {
      ctx = fit(canvas);
      w = canvas.clientWidth || 500;
      h = canvas.clientHeight || 500;
    }
    const ro = state.readouts;
    const v = state.values;
    canvas.classList.toggle('stimulus-view', page === 2);
    canvas.setAttribute('aria-label', pageNames[page] + ' view');
    let desc = '';
    let hint = '';
    if (page === 1 || page === 2) {
      const img = page === 1 ? picture(1) : picture(2);
      if (img) ctx.putImageData(img, 0, 0); else { ctx.fillStyle = '#000'; ctx.fillRect(0, 0, 500, 500); }
      if (page === 2 && img) drawHandle(ctx);
      const centre = picture(1) ? picture(1).data[(250 * 500 + 250) * 4 + 1] > 0 ? 'an ON centre (green) and an OFF surround (red)'
        : 'an OFF centre (red) and an ON surround (green)' : '';
      if (page === 1 && !(ro.BorderRadius >= 1)) {
        desc = 'The receptive field has radius ' + text(ro.BorderRadius) + ': there is no centre and no surround, '
          + 'so no stimulus can reach it and the neuron keeps its spontaneous activity.';
      } else if (page === 1) {
        desc = 'Receptive field of radius ' + text(ro.BorderRadius) + ' pixels with ' + centre
          + ', border in blue; the longest delay to the soma is ' + fixed(ro.MaxDelay, 2) + ' time units.';
      } else {
        const kind = v.StimulusType === 2
          ? 'Grating of stripes ' + text(2 * v.RadiusOfStimulus) + ' pixels wide, turned ' + text(v.StimulusRotationAngle) + ' degrees'
          : 'Circular spot of radius ' + text(v.RadiusOfStimulus) + ' pixels';
        desc = kind + (v.InvertedStimulus ? ', inverted' : '') + ', centred ' + text(v.StimulusXOffset)
          + ' pixels right and ' + text(v.StimulusYOffset) + ' pixels up from the field centre; lit areas are brightened. '
          + (ro.Covers ? 'It reaches the receptive field.' : 'It does not reach the receptive field.');
        hint = (v.StimulusType === 2 ? 'Drag anywhere on the grating to move it' : 'Drag inside the spot to move it')
          + '; drag the round handle or the rim to resize it, or pinch with two fingers. With the picture focused, '
          + 'the arrow keys move it (Shift: 10 pixels) and + and − change its size.';
      }
    } else if (page === 3) {
      const count = state.computed ? ro.ComputedBinCount : 0;
      const bins = doubles(api.psth(), 1024);
      TessivoPlots.drawPSTH(ctx, w, h, { bins, count, timeScale: v.TimeScale, offTime: ro.StimulusOffTime,
        begin: v[BEGIN], end: v[END], error: state.computed ? '' : state.message || 'Not computed.' });
      desc = describePSTH(bins, count, v.TimeScale, ro.StimulusOffTime)
        + ' The shaded band marks the averaging range, ' + rangeWords(v) + '.';
    } else {
      const shown = Math.min(experiment.count, experiment.measured);
      TessivoPlots.drawExperiment(ctx, w, h, experiment.points, experiment.count, shown);
      if (shown > 1) {
        desc = 'Average spike frequency against stimulus radius, radii 1 to ' + (shown - 1) + ' pixels'
          + (shown < experiment.count ? ' (the run stopped there; the field reaches ' + (experiment.count - 1) + ')' : '')
          + '. ' + experimentWords();
      } else if (experiment.count > 1) {
        desc = 'The last run measured no radius from 1 up.';
      } else {
        desc = 'No experiment has run yet: "Run experiment" grows a centred spot one pixel at a time.';
      }
    }
    $('view-desc').textContent = desc;
    $('view-hint').textContent = hint;
  }

  // While a stimulus slider or the picture is dragged: on the stimulus view
  // the stimulus itself (a grating too), computed at most once a frame; on
  // the receptive-field view a white disc over the field, as the desktop's
  // track bars draw it. The release computes everything.
  let previewAsked = false;
  function preview(key) {
    if (!['RadiusOfStimulus', 'StimulusXOffset', 'StimulusYOffset', 'StimulusRotationAngle'].includes(key)) {
      if (page === 3 && (key === BEGIN || key === END)) drawView();
      return;
    }
    if (page === 2) {
      if (previewAsked) return;
      previewAsked = true;
      requestAnimationFrame(guarded(() => {
        previewAsked = false;
        if (page !== 2 || experiment.running || broken) return;
        if (api.previewStimulus() === 0) pictures[2] = null;
        const ctx = $('view').getContext('2d');
        ctx.putImageData(picture(2), 0, 0);
        drawHandle(ctx);
      }));
      return;
    }
    if (page !== 1 || !picture(1)) return;
    const ctx = $('view').getContext('2d');
    ctx.putImageData(picture(1), 0, 0);
    ctx.fillStyle = '#ffffff';
    ctx.beginPath();
    ctx.arc(250 + api.get('StimulusXOffset'), 250 - api.get('StimulusYOffset'), Math.max(0, api.get('RadiusOfStimulus')), 0, 2 * Math.PI);
    ctx.fill();
  }

  // The stimulus on the picture, in the picture's pixels: its centre, its
  // radius (half the stripe width of a grating), and the resize handle just
  // outside its rim, to the right (to the left at the right edge), with a
  // touch target of 44 screen pixels.
  function stimulusGeometry() {
    const rect = $('view').getBoundingClientRect();
    const perPixel = rect.width > 0 ? 500 / rect.width : 1;
    const cx = 250 + Math.floor(api.get('StimulusXOffset'));
    const cy = 250 - Math.floor(api.get('StimulusYOffset'));
    const r = Math.max(0, api.get('RadiusOfStimulus'));
    const reach = 22 * perPixel;
    const side = cx + r + reach <= 500 - reach / 2 ? 1 : -1;
    return { cx, cy, r, perPixel, reach, hx: cx + side * (r + reach), hy: cy, side };
  }

  function drawHandle(ctx) {
    const g = stimulusGeometry();
    const size = 9 * g.perPixel;
    ctx.save();
    ctx.lineWidth = 2 * g.perPixel;
    ctx.strokeStyle = '#1a1a1a';
    ctx.fillStyle = '#ffffff';
    ctx.beginPath();
    ctx.moveTo(g.cx + g.side * g.r, g.cy);
    ctx.lineTo(g.hx - g.side * size, g.hy);
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(g.hx, g.hy, size, 0, 2 * Math.PI);
    ctx.fill();
    ctx.stroke();
    ctx.restore();
  }

  // Mouse, pen and touch on the stimulus view: a drag that starts inside the
  // spot (anywhere on a grating) moves it by the finger's way; the handle or
  // the rim resizes it; two fingers pinch it larger or smaller.
  function setupPointer() {
    const canvas = $('view');
    const pointers = new Map();
    let drag = null;
    const modelPoint = (e) => {
      const rect = canvas.getBoundingClientRect();
      return { x: Math.floor((e.clientX - rect.left) * 500 / rect.width), y: Math.floor((e.clientY - rect.top) * 500 / rect.height) };
    };
    const zone = (e, pt) => {
      const g = stimulusGeometry();
      const d = Math.hypot(g.cx - pt.x, g.cy - pt.y);
      const rim = e.pointerType === 'mouse' ? 4 * g.perPixel : 10 * g.perPixel;
      if (Math.hypot(g.hx - pt.x, g.hy - pt.y) <= g.reach) return 'handle';
      if (Math.abs(d - g.r) <= rim && g.r > 2 * rim) return 'rim';
      if (d <= g.r || api.get('StimulusType') === 2) return 'move';
      if (Math.abs(d - g.r) <= rim) return 'rim';
      return null;
    };
    const spread = () => {
      const [a, b] = [...pointers.values()];
      return Math.hypot(a.x - b.x, a.y - b.y);
    };
    const apply = () => {
      const g = stimulusGeometry();
      if (drag.mode === 'pinch') {
        if (pointers.size < 2) return;
        setThroughSlider('RadiusOfStimulus', Math.floor(drag.r0 * spread() / Math.max(1, drag.spread0)));
      } else {
        const pt = pointers.get(drag.id);
        if (!pt) return;
        if (drag.mode === 'move') {
          setThroughSlider('StimulusXOffset', Math.round(drag.x0 + pt.x - drag.start.x));
          setThroughSlider('StimulusYOffset', Math.round(drag.y0 - (pt.y - drag.start.y)));
        } else {
          const d = Math.hypot(g.cx - pt.x, g.cy - pt.y);
          setThroughSlider('RadiusOfStimulus', Math.floor(Math.max(0, drag.mode === 'handle' ? d - g.reach : d)));
        }
      }
      live();
      preview('RadiusOfStimulus');
    };
    on(canvas, 'pointerdown', (e) => {
      if (page !== 2 || experiment.running) return;
      const pt = modelPoint(e);
      pointers.set(e.pointerId, pt);
      canvas.setPointerCapture(e.pointerId);
      e.preventDefault();
      if (pointers.size === 2) {
        drag = { mode: 'pinch', r0: api.get('RadiusOfStimulus'), spread0: spread() };
        return;
      }
      if (drag) return;
      const mode = zone(e, pt);
      if (!mode) return;
      drag = { mode, id: e.pointerId, start: pt, x0: api.get('StimulusXOffset'), y0: api.get('StimulusYOffset') };
    });
    on(canvas, 'pointermove', (e) => {
      if (page !== 2) { canvas.style.cursor = ''; return; }
      const pt = modelPoint(e);
      if (pointers.has(e.pointerId)) pointers.set(e.pointerId, pt);
      if (drag) { apply(); return; }
      const mode = zone(e, pt);
      canvas.style.cursor = mode === 'move' ? 'move' : mode ? resizeCursor(pt) : 'default';
    });
    const end = (e) => {
      pointers.delete(e.pointerId);
      if (!drag) return;
      // A pinch ends with its first lifted finger; the other does not move it.
      if (drag.mode === 'pinch' || e.pointerId === drag.id || pointers.size === 0) {
        drag = null;
        schedule();
      }
    };
    on(canvas, 'pointerup', end);
    on(canvas, 'pointercancel', end);
    on(canvas, 'keydown', (e) => {
      if (page !== 2 || experiment.running) return;
      const step = e.shiftKey ? 10 : 1;
      const moves = { ArrowLeft: ['StimulusXOffset', -step], ArrowRight: ['StimulusXOffset', step],
        ArrowUp: ['StimulusYOffset', step], ArrowDown: ['StimulusYOffset', -step],
        '+': ['RadiusOfStimulus', step], '=': ['RadiusOfStimulus', step], '-': ['RadiusOfStimulus', -step] };
      const m = moves[e.key];
      if (!m) return;
      e.preventDefault();
      setThroughSlider(m[0], Math.floor(api.get(m[0])) + m[1]);
      live();
      preview(m[0]);
      schedule();
    });
    function resizeCursor(pt) {
      const g = stimulusGeometry();
      const dx = g.cx - pt.x, dy = g.cy - pt.y;
      const a = dx !== 0 ? Math.atan(dy / dx) + Math.PI / 2 : Math.PI;
      if (a < Math.PI / 6 || a >= 5 * Math.PI / 6) return 'ns-resize';
      if (a < Math.PI / 3) return 'nesw-resize';
      if (a < 2 * Math.PI / 3) return 'ew-resize';
      return 'nwse-resize';
    }
  }

  // As moving that parameter's slider to the value: the slider's position,
  // the value it stands for.
  function setThroughSlider(key, value) {
    const r = rowOf(key);
    const p = r ? r.p : paramOf(key);
    if (!p) throw new Error('Unknown parameter: ' + key);
    if (!r) {
      api.set(p.key, value);
      return api.get(p.key);
    }
    const v = positionFor(p, Number(value)) / p.scale;
    api.set(p.key, v);
    showValue(r, v);
    return v;
  }

  // ---------------------------------------------------------------- experiment

  // What the experiment is, said before it runs; and why a grating cannot
  // be used (its first step, radius 0, would make stripes 0 pixels wide).
  const EXPERIMENT_ABOUT = 'The experiment centres a circular spot on the receptive field and grows it one pixel '
    + 'at a time, from radius 0 to the field\u2019s border; at each radius it averages the answer over the averaging range '
    + 'and plots that average against the radius.';
  const EXPERIMENT_GRATING = 'It needs the circular stimulus: with a grating the first step (radius 0) would '
    + 'make stripes 0 pixels wide and the run fails, as on the desktop. Choose \u201cCircular stimulus\u201d to run it.';

  // The result in words: where the answer peaks, what is left at the
  // largest radius measured and how much the surround suppressed it.
  function experimentWords() {
    const { points, count, measured } = experiment;
    const last = Math.min(count, measured) - 1;
    if (last < 1) return 'No radius from 1 up was measured.';
    let best = 1;
    for (let i = 1; i <= last; ++i) if (points[i] > points[best]) best = i;
    const peak = points[best], end = points[last];
    let words = 'Peak answer ' + fixed(peak, 2) + ' spikes/s at radius ' + best + ' pixels; at radius ' + last
      + ' it is ' + fixed(end, 2) + ' spikes/s';
    if (peak > 0) words += '; suppression index (peak \u2212 last) / peak ' + fixed((peak - end) / peak, 2);
    return words + '.';
  }

  async function runExperiment() {
    if (experiment.running) return experiment.promise;
    flush();
    if (state.values.StimulusType === 2) throw new Error(EXPERIMENT_GRATING);
    experiment.running = true;
    api.set('ActivePage', modelPage(page));
    const run = $('run'), stop = $('stop');
    const hadFocus = document.activeElement === run;
    stop.disabled = false;
    if (hadFocus) stop.focus();
    run.disabled = true;
    for (const g of groups) $('reset-' + g.section).disabled = true;
    setParametersEnabled(false);
    $('progress').value = 0;
    setStatus('Experiment running\u2026');
    let polling = true;
    const poll = () => {
      if (!polling || broken) return;
      $('progress').value = api.experimentProgress();
      // The radius under test, and on the stimulus view the stimulus itself.
      showValue(rows.RadiusOfStimulus, api.get('RadiusOfStimulus'));
      if (page === 2 && picture(1)) {
        const ctx = $('view').getContext('2d');
        ctx.putImageData(picture(1), 0, 0);
        ctx.fillStyle = '#ffffff';
        ctx.beginPath();
        ctx.arc(250, 250, Math.max(0, api.get('RadiusOfStimulus')), 0, 2 * Math.PI);
        ctx.fill();
      }
      requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
    const t0 = performance.now();
    experiment.promise = (async () => {
      let failed = 1;
      try {
        failed = await api.experimentRun();
      } finally {
        polling = false;
        experiment.running = false;
        if (!broken) {
          api.set('ActivePage', page);
          // The stimulus picture of the last radius measured.
          if (page === 2) api.previewStimulus();
        }
        run.disabled = state.values.StimulusType === 2;
        stop.disabled = true;
        for (const g of groups) $('reset-' + g.section).disabled = false;
        setParametersEnabled(true);
        const focus = document.activeElement;
        if (!focus || focus === document.body || focus === run || focus === stop) run.focus();
      }
      experiment.ms = performance.now() - t0;
      readState();
      const n = Math.max(0, Math.floor(state.values.RadiusOfReceptiveField));
      experiment.points = Array.from(doubles(api.experimentResults(), api.experimentCount()));
      experiment.count = n;
      experiment.measured = api.experimentMeasured();
      $('progress').value = 100;
      const measured = Math.min(experiment.measured, n);
      let said;
      if (failed) {
        const why = api.message();
        showAlert('The experiment failed at radius ' + experiment.measured + ': ' + why);
        said = 'Experiment failed at radius ' + experiment.measured + '. ';
      } else if (measured < n) {
        said = measured > 0 ? 'Experiment stopped after radius ' + (measured - 1) + ' of 0 to ' + (n - 1) + '. '
          : 'Experiment stopped before its first radius. ';
      } else {
        said = 'Experiment finished: radii 0 to ' + Math.max(0, n - 1) + '. ';
      }
      // Shown beside Run, and said once by the status line.
      $('experiment-result').textContent = said + experimentWords();
      setStatus(said + experimentWords());
      picturesChanged();
      // The plot is drawn once, and the live response (the run centred the
      // stimulus) follows once the plot is on screen; a reader asking for
      // it sooner gets it computed then.
      showControls();
      selectPage(4);
      liveLater();
      // The result in view, wherever the page was scrolled to.
      $('view-panel').scrollIntoView({ block: 'nearest' });
      flush();
      return experiment.points.slice(0, n);
    })();
    return experiment.promise;
  }

  function setParametersEnabled(on) {
    for (const key of Object.keys(rows)) {
      const r = rows[key];
      if (key === 'RadiusOfReceptiveField') continue;
      r.range.disabled = !on;
      r.number.disabled = !on;
    }
    for (const id of ['type-circular', 'type-grating', 'inverted', 'load']) $(id).disabled = !on;
  }

  // ---------------------------------------------------------------- messages

  let alertFrom = '';
  function showAlert(message, from = 'page') {
    $('alert-text').textContent = String(message).replace(/\r\n/g, ' ');
    $('alert').hidden = false;
    alertFrom = from;
  }
  function hideAlert() { $('alert').hidden = true; alertFrom = ''; }
  function setStatus(message) { $('status').textContent = message; }

  // ---------------------------------------------------------------- files

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // A parameter file's text or bytes, read whole (a NUL byte does not end
  // it); too large a file is refused before it enters the model.
  function loadContent(content, name) {
    const max = api.maxFileSize();
    const tooLarge = (size) => {
      const message = (name ? '\u201c' + name + '\u201d is' : 'The text is') + ' too large for a parameter file ('
        + size + ' bytes, at most ' + max + '); nothing was changed.';
      showAlert(message);
      return { ok: false, message };
    };
    if (typeof content === 'string') {
      if (content.length > max) return tooLarge(content.length);
      content = new TextEncoder().encode(content);
    }
    if (content.length > max) return tooLarge(content.length);
    flush();
    const failed = api.loadBytes(content);
    const message = failed === -2 ? 'There is not enough memory to read the file.' : api.message();
    if (failed) {
      const said = (name ? '\u201c' + name + '\u201d: ' : '') + message + ' Nothing was changed.';
      showAlert(said);
      return { ok: false, message };
    }
    readState();
    picturesChanged();
    const p = state.values.ActivePage;
    if (p >= 1 && p <= 4) selectPage(p);
    refresh();
    live();
    // A value that could not be read must be seen; repairs are told quietly.
    if (/could not be read/.test(message) || !state.computed) showAlert(message);
    else hideAlert();
    setStatus(message || 'Parameters loaded.');
    return { ok: true, message };
  }

  function setupFiles() {
    const menu = $('file-menu');
    // On a wide screen the file commands stand open; on a phone they fold
    // away behind one button.
    if (window.matchMedia('(min-width: 760px)').matches) menu.open = true;
    const input = $('load-file');
    on($('load'), 'click', () => input.click());
    on(input, 'change', async () => {
      const file = input.files && input.files[0];
      input.value = '';
      if (!file) return;
      if (experiment.running) throw new Error('A file cannot be loaded while the experiment runs; stop it first.');
      if (file.size > api.maxFileSize()) {
        loadContent({ length: file.size }, file.name);
        return;
      }
      loadContent(new Uint8Array(await file.arrayBuffer()), file.name);
    });
    on($('copy-link'), 'click', () => copyLink());
    on($('save'), 'click', () => {
      download('tessivo-parameters.txt', new Blob([api.save()], { type: 'text/plain' }));
      setStatus('Parameters saved as tessivo-parameters.txt.');
    });
    on($('save-png'), 'click', () => {
      // The picture without the resize handle drawn over it.
      let canvas = $('view');
      if (page <= 2 && (page === 1 ? picture(1) : picture(2))) {
        canvas = document.createElement('canvas');
        canvas.width = 500;
        canvas.height = 500;
        canvas.getContext('2d').putImageData(page === 1 ? picture(1) : picture(2), 0, 0);
      }
      canvas.toBlob((blob) => download('tessivo-' + pageFiles[page] + '.png', blob), 'image/png');
    });
    on($('save-csv'), 'click', () => download('tessivo-psth.csv', new Blob([api.psthText(0)], { type: 'text/csv' })));
    on($('save-txt'), 'click', () => download('tessivo-psth.txt', new Blob([api.psthText(0)], { type: 'text/plain' })));
    on($('alert-close'), 'click', () => hideAlert());
  }

  // ---------------------------------------------------------------- sound

  function setupListen() {
    const box = $('listen');
    on(box, 'change', () => {
      if (box.checked) {
        try {
          const Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) throw new Error('This browser has no Web Audio.');
          const rate = api.listenRate();
          const ctx = new Context({ sampleRate: rate });
          const node = ctx.createScriptProcessor(2048, 0, 1);
          const seed = Math.max(0, Math.floor(Number($('seed').value) || 0));
          api.listenStart(seed);
          node.onaudioprocess = (e) => {
            const out = e.outputBuffer.getChannelData(0);
            const ptr = api.listenRender(out.length);
            const s = new Int16Array(M.HEAP16.buffer, ptr, out.length);
            for (let i = 0; i < out.length; ++i) out[i] = s[i] / 32768;
          };
          node.connect(ctx.destination);
          audio = { ctx, node };
          $('listen-status').textContent = 'Playing the spike train (seed ' + seed + ').';
        } catch (err) {
          box.checked = false;
          $('listen-status').textContent = 'Cannot play sound: ' + err.message;
        }
      } else if (audio) {
        audio.node.disconnect();
        audio.ctx.close();
        audio = null;
        $('listen-status').textContent = '';
      }
    });
  }

  // ---------------------------------------------------------------- start

  function setupTabs() {
    for (let i = 1; i <= 4; ++i) {
      const tab = $('tab-' + i);
      on(tab, 'click', () => selectPage(i));
      on(tab, 'keydown', (e) => {
        const next = { ArrowRight: i % 4 + 1, ArrowLeft: (i + 2) % 4 + 1, Home: 1, End: 4 }[e.key];
        if (next) { e.preventDefault(); selectPage(next, true); }
      });
    }
  }

  async function start() {
    performance.mark('tessivo-script');
    // Started as the page was read (see index.html), so usually ready now.
    M = await (window.tessivoStarting || createTessivo());
    window.tessivoStarting = null;
    performance.mark('tessivo-module');
    api = bind(M);
    table = JSON.parse(api.parameters());
    // The receptive field is on screen first, before the controls are
    // built; the rest follows once the browser has shown it.
    api.computeField();
    picturesChanged();
    readState();
    selectPage(1);
    performance.mark('tessivo-first-view');
    // The controls are built after the frame that shows the view (or after
    // a tenth of a second where the page gets no frames, in the background).
    await new Promise((resolve) => {
      const next = () => setTimeout(resolve, 0);
      requestAnimationFrame(next);
      setTimeout(resolve, 100);
    });
    performance.mark('tessivo-first-paint');
    buildControls();
    setupTabs();
    setupPointer();
    setupFiles();
    setupListen();
    showControls();
    selectPage(1);
    commit();
    applyLink();
    setInterval(drawStrip, reducedMotion ? 1000 : 250);
    on(window, 'resize', () => { live(); if (page > 2) drawView(); });
    on(window, 'hashchange', () => applyLink());
    on(window, 'beforeprint', () => preparePrint());
  }

  // ---------------------------------------------------------------- links and print

  // A set-up as a link: tessivo.html#StimulusType=2&RadiusOfStimulus=20,
  // the keys of a parameter file, applied as a load applies a file (a key
  // the link leaves out takes its start-up default).
  const LINK_SKIPS = ['RadiusOfReceptiveField', 'turn_off_signal_PSTH_response'];
  function applyLink() {
    const hash = location.hash.replace(/^#/, '');
    if (!hash.includes('=') || hash === lastLink) return;
    lastLink = hash;
    const sections = {};
    const unknown = [];
    for (const pair of hash.split('&')) {
      const at = pair.indexOf('=');
      let key = pair, value = '';
      try {
        key = decodeURIComponent(pair.slice(0, at));
        value = decodeURIComponent(pair.slice(at + 1));
      } catch { /* left as written; named below if it is no key */ }
      const p = at > 0 ? paramOf(key) : null;
      if (!p || /[\r\n]/.test(value)) { unknown.push(pair); continue; }
      (sections[p.section] = sections[p.section] || []).push(p.key + '=' + value);
    }
    const text = Object.entries(sections).map(([section, lines]) => '[' + section + ']\n' + lines.join('\n') + '\n').join('');
    const result = loadContent(text || '[ReceptiveField]\n', 'the link');
    if (unknown.length) {
      showAlert('The link holds what is not a parameter and was left out: ' + unknown.join(', ') + '. '
        + (result.ok ? result.message : ''));
    }
  }
  let lastLink = '';

  function linkNow() {
    flush();
    const pairs = table.filter((p) => !LINK_SKIPS.includes(p.key))
      .map((p) => encodeURIComponent(p.key) + '=' + encodeURIComponent(text(p.key === 'ActivePage' ? page : state.values[p.key])));
    return location.href.replace(/#.*$/, '') + '#' + pairs.join('&');
  }

  async function copyLink() {
    const link = linkNow();
    lastLink = link.slice(link.indexOf('#') + 1);
    history.replaceState(null, '', link);
    try {
      await navigator.clipboard.writeText(link);
      setStatus('Link copied: it opens the page with these parameters.');
    } catch {
      setStatus('The address now holds these parameters; copy it from the address bar.');
    }
    return link;
  }

  // Printing: the four views side by side above the parameters, on one page.
  function preparePrint() {
    flush();
    const host = $('print-views');
    host.textContent = '';
    for (let n = 1; n <= 4; ++n) {
      const canvas = document.createElement('canvas');
      canvas.width = 500;
      canvas.height = 500;
      const ctx = canvas.getContext('2d');
      if (n <= 2) ctx.putImageData(n === 1 ? picture(1) : picture(2), 0, 0);
      else if (n === 3) {
        TessivoPlots.drawPSTH(ctx, 500, 500, { bins: doubles(api.psth(), 1024), count: state.computed ? state.readouts.ComputedBinCount : 0,
          timeScale: state.values.TimeScale, offTime: state.readouts.StimulusOffTime, begin: state.values[BEGIN], end: state.values[END], error: '' });
      } else {
        TessivoPlots.drawExperiment(ctx, 500, 500, experiment.points, experiment.count, Math.min(experiment.count, experiment.measured));
      }
      const img = document.createElement('img');
      img.src = canvas.toDataURL('image/png');
      img.alt = pageNames[n] + ' view';
      host.append(img);
    }
  }

  const ready = start().catch((err) => {
    showAlert('Tessivo could not start: ' + err.message);
    throw err;
  });

  // What a value given to the scripting interface was, for a message.
  function described(value) {
    if (typeof value === 'string') return JSON.stringify(value.length > 40 ? value.slice(0, 40) + '\u2026' : value);
    if (value === null || value === undefined || typeof value === 'number' || typeof value === 'boolean') return String(value);
    return typeof value === 'object' ? 'an object' : 'a ' + typeof value;
  }

  // The values a script may give a parameter: the range of the model's
  // table (the averaging range's ends up to the switch-off bin found last),
  // whole numbers where the parameter is one.
  function checkedParameter(name, value) {
    const p = paramOf(name);
    if (!p) throw new Error('Unknown parameter ' + described(name));
    const integer = p.integer ? 'a whole number' : 'a number';
    if (typeof value !== 'number') throw new Error(p.key + ' takes ' + integer + ', not ' + described(value));
    if (!Number.isFinite(value)) throw new Error(p.key + ' takes a finite number, not ' + String(value));
    if (experiment.running && p.key !== 'ActivePage') {
      throw new Error(p.key + ' cannot be set while the experiment runs; call tessivo.stopExperiment() first.');
    }
    let lo = p.minimum, hi = p.maximum === null ? Infinity : p.maximum;
    if (p.key === BEGIN || p.key === END) {
      flush();
      lo = 0;
      hi = Math.max(0, state.readouts.StimulusOffBin);
    }
    if (value < lo || value > hi || (p.integer && !Number.isInteger(value))) {
      throw new Error(p.key + ' takes ' + integer + ' from ' + text(lo) + (hi === Infinity ? ' or more' : ' to ' + text(hi))
        + ', not ' + text(value));
    }
    return p;
  }

  // For teachers preparing demonstrations, and for the tests. Setting a
  // value returns at once; the computation follows within a frame, and
  // every reader brings it up to date first.
  window.tessivo = {
    ready,
    set(name, value) {
      const p = checkedParameter(name, value);
      if (p.key === 'ActivePage') { selectPage(value); return page; }
      const v = setThroughSlider(p.key, value);
      if (p.key === 'StimulusType' || p.key === 'InvertedStimulus') showChoices();
      schedule();
      return v;
    },
    get(name) {
      const p = paramOf(name);
      if (!p) throw new Error('Unknown parameter ' + described(name));
      flush();
      return p.key === 'ActivePage' ? page : api.get(p.key);
    },
    parameters: () => table.map((p) => ({ ...p })),
    psth: () => { flush(); return Array.from(doubles(api.psth(), api.psthLength())); },
    readouts: () => { flush(); return { ...readState().readouts }; },
    average: () => { flush(); return api.liveAverage(); },
    load: (content) => {
      if (typeof content !== 'string') throw new Error('load takes the text of a parameter file, not ' + described(content));
      if (experiment.running) throw new Error('A file cannot be loaded while the experiment runs; call tessivo.stopExperiment() first.');
      return loadContent(content);
    },
    save: () => { flush(); return api.save(); },
    runExperiment: () => runExperiment(),
    link: () => linkNow(),
    stopExperiment: () => api.experimentStop(),
    view: (n) => {
      if (n !== undefined) { checkedParameter('ActivePage', n); selectPage(n); }
      return page;
    },
    liveUpdateTimes: () => liveTimes.slice(),
    experimentMilliseconds: () => experiment.ms,
  };
})();
