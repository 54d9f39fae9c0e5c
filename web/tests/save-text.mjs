// Reads a save's text (see platform/SaveFileFormat.h) the way a test needs it: one key's value.

// "I key value crc" for an integer, "F key bits value crc" for a float (read from its bits). Null
// when the key is not there.
export function savedValue(text, key) {
  for (const line of String(text ?? '').split('\n')) {
    const f = line.split(' ');
    if (f[1] !== key) continue;
    if (f[0] === 'I') return Number(f[2]);
    if (f[0] === 'F') return new Float32Array(new Uint32Array([parseInt(f[2], 16)]).buffer)[0];
  }
  return null;
}
