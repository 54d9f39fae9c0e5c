// The battle's light, one description for both ways the models are drawn (view/kit.ts): baked into
// every unit shape's vertex colours, or as the scene's real lights (?shading=lit), and for the
// gallery. A warm key light from high at the front left gives every shape a bright top and a lit
// side; a hemisphere fill (cool sky above, warm bounce from the ground below) keeps the other
// sides of a figure well above the ground's tone, and the ground itself takes less of the light
// than what stands on it, so a unit reads against every map's field, dark or pale. No shadow
// maps: the blob under each unit grounds it.
import { Color, DirectionalLight, HemisphereLight, type Scene, Vector3 } from 'three';


// Towards the key light, in a model's own frame (+Y up, -Z its front).
const KEY_TOWARDS = new Vector3(-0.4, 0.85, -0.2).normalize();
// Colours as plain factors (red, green, blue), not colour codes: the light multiplies the models'
// own colours as they are.
const KEY = [1.0, 0.95, 0.86];
const KEY_LEVEL = 0.28;
const SKY = [0.92, 0.96, 1.0];
const BOUNCE = [1.0, 0.92, 0.82];
// The fill's level on a face turned up, and on one turned down.
const FILL_TOP = 0.92;
const FILL_BOTTOM = 0.5;
// The brightest a baked face gets (a little past white, as a sunlit top looks).
const MOST = 1.15;

// The light a face with normal (nx, ny, nz) gets, as RGB factors into out[at … at + 2].
export function bakedLight(nx: number, ny: number, nz: number, out: Float32Array, at: number): void {
  const up = (ny + 1) / 2;
  const fill = FILL_BOTTOM + (FILL_TOP - FILL_BOTTOM) * up;
  const key = Math.max(0, nx * KEY_TOWARDS.x + ny * KEY_TOWARDS.y + nz * KEY_TOWARDS.z) * KEY_LEVEL;
  for (let c = 0; c < 3; c++) {
    out[at + c] = Math.min(MOST, (BOUNCE[c] + (SKY[c] - BOUNCE[c]) * up) * fill + KEY[c] * key);
  }
}

// A ground colour as it is drawn under the battle's light, taking `light` of it (a map's own: a
// pale field keeps about the light a figure's top gets, so the darker figures stand out on it; a
// dark field takes less, so the lit figures stand out).
export function groundTone(color: string, light: number): string {
  return `#${new Color(color).multiplyScalar(light).getHexString()}`;
}

// The same light as the scene's own lights, for the lit models. A Lambert surface in three.js
// takes a light's intensity divided by π, so the levels above are given times π.
export function addBattleLights(scene: Scene): void {
  const rgb = (f: number[]) => new Color().setRGB(f[0], f[1], f[2]);
  scene.add(new HemisphereLight(rgb(SKY), rgb(BOUNCE), ((FILL_TOP + FILL_BOTTOM) / 2) * Math.PI));
  const sun = new DirectionalLight(rgb(KEY), KEY_LEVEL * Math.PI);
  // High over the battle from one side, the way the baked light falls on a shape.
  sun.position.set(-30, 60, 25);
  scene.add(sun);
}
