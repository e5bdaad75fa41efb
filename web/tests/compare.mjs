// What the browser tests compare with: numbers within 1e-12 relative (NaN
// only with NaN) and pictures by a 64-bit FNV-1a of their bytes, the hash
// the native reference program prints.

export function sameNumber(a, b) {
  if (a === null) a = NaN;
  if (b === null) b = NaN;
  if (Number.isNaN(a) || Number.isNaN(b)) return Number.isNaN(a) && Number.isNaN(b);
  if (a === b) return true;
  return Math.abs(a - b) <= 1e-12 * Math.max(Math.abs(a), Math.abs(b));
}

export function fnv64(bytes) {
  // 64-bit arithmetic in two 32-bit halves: the prime is 2^40 + 0x1b3.
  let hi = 0xcbf29ce4, lo = 0x84222325;
  for (let i = 0; i < bytes.length; ++i) {
    lo = (lo ^ bytes[i]) >>> 0;
    const low = lo * 0x1b3;
    const carry = Math.floor(low / 0x100000000);
    hi = (hi * 0x1b3 + carry + ((lo << 8) >>> 0)) % 0x100000000;
    lo = low >>> 0;
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}
