// The page's own small values in the browser's local storage (the save itself is the core's). A
// storage that is switched off or refuses reads as empty and lets the write go: what the page
// keeps there is a convenience, never progress.
export function readKey(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

// False when the storage refused the value.
export function writeKey(key: string, value: string): boolean {
  try {
    localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}
