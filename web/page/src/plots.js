// Plots the page draws from the model's numbers: the PSTH (the view and the
// live response), the experiment's averages by radius and the strip chart of
// the live average; the frame they share, which the tuning plot uses too. Every plot labels its axes with numbers and units, so it
// reads without a legend.
const ink = '#1a1a1a';
const grid = '#d9d9d9';
const font = '13px system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';

// Tick values from lo to hi: steps of 1, 2 or 5 times a power of ten,
// about `wanted` of them.
/** @param {number} lo @param {number} hi @param {number} wanted */
export function niceTicks(lo, hi, wanted) {
  if (!(hi > lo)) return { values: [lo], decimals: 0 };
  const raw = (hi - lo) / Math.max(1, wanted);
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw) || 10 * power;
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const values = [];
  for (let v = Math.ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
    values.push(Math.abs(v) < step * 1e-9 ? 0 : v);
  }
  return { values, decimals };
}

/** @param {number} v @param {number} decimals */
function format(v, decimals) {
  return v.toFixed(Math.min(decimals, 10));
}

// Where an axis title centred on `centre` stands so that all of it stays on
// a canvas side `span` long: on a phone the plot is narrower than its
// title, which is then squeezed (fillText's maxWidth) rather than cut.
/** @param {CanvasRenderingContext2D} ctx @param {string} text @param {number} centre @param {number} span */
function titlePlace(ctx, text, centre, span) {
  const half = Math.min(ctx.measureText(text).width, span - 4) / 2;
  return Math.min(Math.max(centre, half + 2), span - half - 2);
}

// The frame every plot shares: a white page, axes with ticks and numbers,
// axis titles. Returns the mapping from values to canvas pixels.
/**
 * @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height
 * @param {number} x0 @param {number} x1 @param {number} y0 @param {number} y1
 * @param {string} xTitle @param {string} yTitle
 */
export function frame(ctx, width, height, x0, x1, y0, y1, xTitle, yTitle) {
  const left = 62, right = 14, top = 12, bottom = 46;
  const w = Math.max(10, width - left - right);
  const h = Math.max(10, height - top - bottom);
  if (!(y1 > y0)) { y0 -= 1; y1 += 1; }
  if (!(x1 > x0)) { x1 = x0 + 1; }
  const X = (/** @type {number} */ x) => left + ((x - x0) / (x1 - x0)) * w;
  const Y = (/** @type {number} */ y) => top + h - ((y - y0) / (y1 - y0)) * h;
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, width, height);
  ctx.font = font;
  ctx.lineWidth = 1;
  const xt = niceTicks(x0, x1, Math.max(2, Math.floor(w / 70)));
  const yt = niceTicks(y0, y1, Math.max(2, Math.floor(h / 40)));
  ctx.strokeStyle = grid;
  ctx.beginPath();
  for (const v of yt.values) { ctx.moveTo(left, Math.round(Y(v)) + 0.5); ctx.lineTo(left + w, Math.round(Y(v)) + 0.5); }
  ctx.stroke();
  ctx.fillStyle = ink;
  ctx.strokeStyle = ink;
  ctx.beginPath();
  ctx.moveTo(left + 0.5, top);
  ctx.lineTo(left + 0.5, top + h + 0.5);
  ctx.lineTo(left + w, top + h + 0.5);
  ctx.stroke();
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  ctx.beginPath();
  for (const v of xt.values) {
    const x = Math.round(X(v)) + 0.5;
    ctx.moveTo(x, top + h); ctx.lineTo(x, top + h + 5);
    ctx.fillText(format(v, xt.decimals), x, top + h + 7);
  }
  ctx.stroke();
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  ctx.beginPath();
  for (const v of yt.values) {
    const y = Math.round(Y(v)) + 0.5;
    ctx.moveTo(left - 5, y); ctx.lineTo(left, y);
    ctx.fillText(format(v, yt.decimals), left - 7, y);
  }
  ctx.stroke();
  ctx.textAlign = 'center';
  ctx.textBaseline = 'bottom';
  ctx.fillText(xTitle, titlePlace(ctx, xTitle, left + w / 2, width), height - 2, width - 4);
  ctx.save();
  ctx.translate(13, titlePlace(ctx, yTitle, top + h / 2, height));
  ctx.rotate(-Math.PI / 2);
  ctx.textBaseline = 'middle';
  ctx.fillText(yTitle, 0, 0, height - 4);
  ctx.restore();
  return { X, Y, left, top, w, h };
}

/** @param {ArrayLike<number>} values @param {number} from @param {number} to @returns {[number, number]} */
export function valueRange(values, from, to) {
  let lo = Infinity, hi = -Infinity;
  for (let i = from; i < to; ++i) { const v = values[i]; if (v < lo) lo = v; if (v > hi) hi = v; }
  if (lo > 0) lo = 0;
  if (hi < 0) hi = 0;
  if (!(hi > lo)) hi = lo + 1;
  return [lo, hi + (hi - lo) * 0.05];
}

// data: bins (array-like), count, timeScale, offTime, begin, end; error
// text instead of bins when the computation failed.
/**
 * @typedef {object} PSTHPlot
 * @property {ArrayLike<number>} bins
 * @property {number} count
 * @property {number} timeScale
 * @property {number} offTime
 * @property {number} begin
 * @property {number} end
 * @property {string} error
 */
/** @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height @param {PSTHPlot} data */
export function drawPSTH(ctx, width, height, data) {
  const count = data.error ? 0 : data.count;
  const duration = Math.max(count * data.timeScale, data.timeScale);
  const [lo, hi] = count > 0 ? valueRange(data.bins, 0, count) : [0, 1];
  const f = frame(ctx, width, height, 0, duration, lo, hi, 'Time after stimulus on (time units)',
                  'Spike frequency (spikes/s)');
  if (data.error) {
    ctx.fillStyle = '#8b0000';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    wrapText(ctx, data.error, f.left + f.w / 2, f.top + f.h / 2, f.w - 20);
    return;
  }
  // The stimulus is on from 0 to its switch-off time.
  ctx.fillStyle = 'rgba(255, 214, 0, 0.28)';
  ctx.fillRect(f.X(0), f.top, f.X(Math.min(data.offTime, duration)) - f.X(0), f.h);
  // The bins the average is taken over.
  if (data.end > data.begin) {
    const a = f.X(Math.min(data.begin * data.timeScale, duration));
    const b = f.X(Math.min(data.end * data.timeScale, duration));
    ctx.fillStyle = 'rgba(30, 90, 200, 0.14)';
    ctx.fillRect(a, f.top, Math.max(1, b - a), f.h);
    ctx.strokeStyle = '#1e5ac8';
    ctx.setLineDash([4, 3]);
    ctx.beginPath();
    ctx.moveTo(Math.round(a) + 0.5, f.top); ctx.lineTo(Math.round(a) + 0.5, f.top + f.h);
    ctx.moveTo(Math.round(b) + 0.5, f.top); ctx.lineTo(Math.round(b) + 0.5, f.top + f.h);
    ctx.stroke();
    ctx.setLineDash([]);
  }
  // The response as a step line: bin j holds from j to j + 1 time steps.
  ctx.strokeStyle = ink;
  ctx.lineWidth = 1.5;
  ctx.beginPath();
  for (let j = 0; j < count; ++j) {
    const y = f.Y(data.bins[j]);
    const xa = f.X(j * data.timeScale), xb = f.X((j + 1) * data.timeScale);
    if (j === 0) ctx.moveTo(xa, y); else ctx.lineTo(xa, y);
    ctx.lineTo(xb, y);
  }
  ctx.stroke();
  ctx.lineWidth = 1;
  ctx.fillStyle = ink;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  ctx.fillText('stimulus on', f.X(0) + 4, f.top + 2);
}

// The averages by radius 1 .. shown - 1 (radius 0 is measured, not shown;
// radii a stopped run never reached are not drawn) on an axis up to the
// field's radius, count.
/**
 * @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height
 * @param {ArrayLike<number>} points @param {number} count @param {number} [shown]
 */
export function drawExperiment(ctx, width, height, points, count, shown = count) {
  const n = Math.max(2, count);
  const [lo, hi] = shown > 1 ? valueRange(points, 1, shown) : [0, 1];
  // Shorter titles where the plot is small (a phone), so none is cut.
  const small = width < 320;
  const f = frame(ctx, width, height, 0, n, lo, hi, small ? 'Radius (pixels)' : 'Radius of stimulus (pixels)',
                  small ? 'Average (spikes/s)' : 'Average spike frequency (spikes/s)');
  if (shown <= 1) {
    ctx.fillStyle = ink;
    ctx.textAlign = 'center';
    ctx.fillText(count > 1 ? 'No radius was measured.' : 'Run the experiment to see the averages by radius.',
                 f.left + f.w / 2, f.top + f.h / 2);
    return;
  }
  ctx.strokeStyle = '#1e5ac8';
  ctx.lineWidth = 2;
  ctx.beginPath();
  for (let i = 1; i < shown; ++i) {
    const x = f.X(i), y = f.Y(points[i]);
    if (i === 1) ctx.moveTo(x, y); else ctx.lineTo(x, y);
  }
  ctx.stroke();
  ctx.lineWidth = 1;
}

// Steps of the average over the `span` seconds up to `now`.
/**
 * @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height
 * @param {Array<{ seconds: number, value: number, valid: boolean }>} points @param {number} now @param {number} span
 */
export function drawStrip(ctx, width, height, points, now, span) {
  let lo = Infinity, hi = -Infinity;
  for (const p of points) if (p.valid) { lo = Math.min(lo, p.value); hi = Math.max(hi, p.value); }
  if (!isFinite(lo)) { lo = 0; hi = 1; }
  if (hi - lo < 1e-9 * Math.max(1, Math.abs(hi))) { const m = Math.max(1, Math.abs(hi) * 0.1); lo -= m; hi += m; }
  const pad = (hi - lo) * 0.08;
  const f = frame(ctx, width, height, -span, 0, lo - pad, hi + pad, 'Seconds before now', 'Average (spikes/s)');
  ctx.strokeStyle = '#1e5ac8';
  ctx.lineWidth = 2;
  ctx.beginPath();
  let open = false;
  for (let i = 0; i < points.length; ++i) {
    const p = points[i];
    const t0 = Math.max(p.seconds - now, -span);
    const t1 = i + 1 < points.length ? Math.min(points[i + 1].seconds - now, 0) : 0;
    if (t1 < -span || !p.valid) { open = false; continue; }
    const y = f.Y(p.value);
    if (!open) { ctx.moveTo(f.X(t0), y); open = true; } else ctx.lineTo(f.X(t0), y);
    ctx.lineTo(f.X(t1), y);
  }
  ctx.stroke();
  ctx.lineWidth = 1;
}

/**
 * @param {CanvasRenderingContext2D} ctx @param {string} text
 * @param {number} x @param {number} y @param {number} width
 */
function wrapText(ctx, text, x, y, width) {
  const words = String(text).split(/\s+/);
  const lines = [];
  let line = '';
  for (const w of words) {
    const t = line ? line + ' ' + w : w;
    if (ctx.measureText(t).width > width && line) { lines.push(line); line = w; } else line = t;
  }
  if (line) lines.push(line);
  lines.forEach((l, i) => ctx.fillText(l, x, y + (i - (lines.length - 1) / 2) * 18));
}

