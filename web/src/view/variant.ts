// A model's variant numbers (up to four small numbers the core sets on a model, 0 … 255 each)
// packed into one number and back, so that a look is one key and a frame makes no array for it.
export function packVariant(numbers: ArrayLike<number>, from = 0): number {
  let code = 0;
  for (let i = Math.min(numbers.length, from + 4) - 1; i >= from; i--) code = code * 256 + (numbers[i] & 255);
  return code;
}

export function variantNumber(code: number, i: number): number {
  return Math.floor(code / 256 ** i) % 256;
}
