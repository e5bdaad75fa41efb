// The tuning view's plot: the curve now, the held curves each in its own
// colour and dash pattern with a legend, the spontaneous rate as a line.
import { frame, valueRange } from './plots.js';

// Six styles told apart by colour and by line alike (colour-blind safe
// colours, each with its own dash), in the order curves are held.
export const HELD_STYLES = [
  { colour: '#0072b2', dash: [], name: 'blue, solid' },
  { colour: '#d55e00', dash: [9, 4], name: 'vermilion, dashed' },
  { colour: '#009e73', dash: [2, 3], name: 'green, dotted' },
  { colour: '#cc79a7', dash: [10, 3, 2, 3], name: 'purple, dash-dot' },
  { colour: '#b07800', dash: [5, 5], name: 'ochre, short dashes' },
  { colour: '#56b4e9', dash: [14, 4, 4, 4], name: 'sky blue, long dash-dot' },
];

/**
 * @typedef {object} TuningPlot
 * @property {string} xTitle             the axis title with its unit
 * @property {Array<[number, number]>} points  the curve now: (value, average), NaN where none
 * @property {number} count              how many points the curve has
 * @property {number} from
 * @property {number} to
 * @property {number} spontaneous
 * @property {Array<import('./core.js').HeldCurve>} held  those drawn with it
 */

/** @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height @param {TuningPlot} data */
export function drawTuning(ctx, width, height, data) {
  const averages = [data.spontaneous];
  for (const [, a] of data.points) if (Number.isFinite(a)) averages.push(a);
  for (const h of data.held) for (const [, a] of h.points) if (a !== null && Number.isFinite(a)) averages.push(a);
  let x0 = data.from, x1 = data.to;
  for (const h of data.held) for (const [v] of h.points) { x0 = Math.min(x0, v); x1 = Math.max(x1, v); }
  const [lo, hi] = valueRange(averages, 0, averages.length);
  // Shorter titles where the plot is small (a phone), so none is cut.
  const small = width < 320 || height < 300;
  const f = frame(ctx, width, height, x0, x1, lo, hi, data.xTitle, small ? 'Average (spikes/s)' : 'Average spike frequency (spikes/s)');
  ctx.save();
  ctx.beginPath();
  ctx.rect(f.left, f.top - 1, f.w + 1, f.h + 2);
  ctx.clip();
  // The spontaneous rate: what the neuron does with no stimulus.
  ctx.strokeStyle = '#6b6b6b';
  ctx.lineWidth = 1.5;
  ctx.setLineDash([3, 3]);
  ctx.beginPath();
  ctx.moveTo(f.left, f.Y(data.spontaneous));
  ctx.lineTo(f.left + f.w, f.Y(data.spontaneous));
  ctx.stroke();
  ctx.setLineDash([]);
  for (const h of data.held) {
    const style = HELD_STYLES[h.style % HELD_STYLES.length];
    line(ctx, f, h.points.map(([v, a]) => [v, a === null ? NaN : a]), style.colour, style.dash, 2.5);
  }
  line(ctx, f, data.points, '#1a1a1a', [], 2);
  // The computed points as dots while a curve is short enough to show them.
  if (data.count <= 80) {
    ctx.fillStyle = '#1a1a1a';
    for (const [v, a] of data.points) {
      if (!Number.isFinite(a)) continue;
      ctx.beginPath();
      ctx.arc(f.X(v), f.Y(a), 2.5, 0, 2 * Math.PI);
      ctx.fill();
    }
  }
  ctx.restore();
  ctx.fillStyle = '#4a4a4a';
  ctx.textAlign = 'right';
  ctx.textBaseline = 'bottom';
  ctx.fillText('spontaneous', f.left + f.w - 4, f.Y(data.spontaneous) - 2);
  legend(ctx, f, data.held);
}

/**
 * @param {CanvasRenderingContext2D} ctx @param {{ X: (x: number) => number, Y: (y: number) => number }} f
 * @param {Array<[number, number]>} points @param {string} colour @param {number[]} dash @param {number} width
 */
function line(ctx, f, points, colour, dash, width) {
  ctx.strokeStyle = colour;
  ctx.lineWidth = width;
  ctx.setLineDash(dash);
  ctx.beginPath();
  let open = false;
  for (const [v, a] of points) {
    if (!Number.isFinite(a)) { open = false; continue; }
    if (open) ctx.lineTo(f.X(v), f.Y(a)); else { ctx.moveTo(f.X(v), f.Y(a)); open = true; }
  }
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.lineWidth = 1;
}

// Each held curve's line and what differed, in the plot's top right corner.
/**
 * @param {CanvasRenderingContext2D} ctx @param {{ left: number, top: number, w: number }} f
 * @param {Array<import('./core.js').HeldCurve>} held
 */
function legend(ctx, f, held) {
  if (!held.length) return;
  const rows = [{ colour: '#1a1a1a', dash: /** @type {number[]} */ ([]), text: 'now' },
    ...held.map((h) => ({ ...HELD_STYLES[h.style % HELD_STYLES.length], text: h.legend }))];
  ctx.font = '12px system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';
  const widest = Math.min(f.w * 0.6, Math.max(...rows.map((r) => ctx.measureText(r.text).width)));
  const w = widest + 40, h = rows.length * 16 + 8;
  const x = f.left + f.w - w - 4, y = f.top + 4;
  ctx.fillStyle = 'rgba(255, 255, 255, 0.9)';
  ctx.strokeStyle = '#b8b8b8';
  ctx.fillRect(x, y, w, h);
  ctx.strokeRect(x + 0.5, y + 0.5, w, h);
  rows.forEach((r, i) => {
    const cy = y + 12 + i * 16;
    ctx.strokeStyle = r.colour;
    ctx.lineWidth = 2.5;
    ctx.setLineDash(r.dash);
    ctx.beginPath();
    ctx.moveTo(x + 6, cy);
    ctx.lineTo(x + 32, cy);
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.fillStyle = '#1a1a1a';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'middle';
    let t = r.text;
    while (t.length > 4 && ctx.measureText(t).width > widest) t = t.slice(0, -2);
    ctx.fillText(t === r.text ? t : t + '\u2026', x + 36, cy);
  });
  ctx.lineWidth = 1;
}
