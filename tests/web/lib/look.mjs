// What the tests look for on a screenshot of the game's screen (the page's
// canvas): the main window's client area, its frame pieces, the targets,
// the score label, the credits window's Ok picture. Places are in the
// client area's pixels, as the window designs give them.

export const CLIENT_W = 641;
export const CLIENT_H = 526;
export const START_PICTURE = [240 + 80, 225 + 27];  // the centre of the start picture
export const CREDITS = { w: 311, h: 103 };
export const OK_PICTURE = { x: 264, y: 64, w: 44, h: 30 };  // the credits window's Ok picture

export const isBlack = ([r, g, b], tol = 12) => Math.max(r, g, b) <= tol;
export const isBlue = ([r, g, b]) => b >= 120 && b >= r + 60 && b >= g + 30;
export const isRed = ([r, g, b]) => r >= 150 && g <= 90 && b <= 90;
export const isGreenText = ([r, g, b]) => g >= 140 && r <= 110 && b <= 110;

// The centre of the biggest blue patch in the playing field of the client
// area at ox, oy, and its size in samples: [x, y, samples], or null. Seeds
// on a 6-pixel grid, floods on the 2-pixel grid it is part of.
export function blueTarget(pic, ox, oy) {
  const seen = new Set();
  const key = (x, y) => y * 65536 + x;
  let best = null;
  for (let y = oy; y < oy + CLIENT_H; y += 6) {
    for (let x = ox; x < ox + CLIENT_W; x += 6) {
      if (seen.has(key(x, y)) || !isBlue(pic.rgb(x, y))) continue;
      const stack = [[x, y]], patch = [];
      seen.add(key(x, y));
      while (stack.length) {
        const [px, py] = stack.pop();
        patch.push([px, py]);
        for (const [nx, ny] of [[px + 2, py], [px - 2, py], [px, py + 2], [px, py - 2]]) {
          if (seen.has(key(nx, ny)) || nx < ox || nx >= ox + CLIENT_W || ny < oy || ny >= oy + CLIENT_H) continue;
          if (isBlue(pic.rgb(nx, ny))) {
            seen.add(key(nx, ny));
            stack.push([nx, ny]);
          }
        }
      }
      if (!best || patch.length > best.length) best = patch;
    }
  }
  if (!best || best.length < 6) return null;
  const xs = best.map((p) => p[0]), ys = best.map((p) => p[1]);
  return [(Math.min(...xs) + Math.max(...xs)) >> 1, (Math.min(...ys) + Math.max(...ys)) >> 1, best.length];
}

// The green text pixels of the score label's slot, as one string: two
// screenshots show the same label when their strings are equal.
export function labelPixels(pic, ox, oy) {
  const on = [];
  for (let y = oy + 498; y < oy + 515; y++)
    for (let x = ox + 132; x < ox + 175; x++) if (isGreenText(pic.rgb(x, y))) on.push(`${x - ox},${y - oy}`);
  return on.join(' ');
}

// What is wrong with the frame pieces and the field of the client area at
// ox, oy; null when nothing is.
export function frameProblem(pic, ox, oy) {
  const pieces = { Image4: [100, 10], Image8: [600, 480], Image2: [490, 40] };
  for (const [name, [cx, cy]] of Object.entries(pieces))
    if (isBlack(pic.rgb(ox + cx, oy + cy))) return `${name} at client ${cx},${cy} is black`;
  for (const [cx, cy] of [[620, 200], [605, 300], [300, 5]]) {
    const c = pic.rgb(ox + cx, oy + cy);
    if (!isBlack(c)) return `the field at client ${cx},${cy} is not black: ${c}`;
  }
  return null;
}

// What is missing of the main window ready for a game at ox, oy: its
// frame, the start picture and the score; null once all are shown.
export function mainWindowProblem(pic, ox, oy) {
  if (isBlack(pic.rgb(ox + START_PICTURE[0], oy + START_PICTURE[1]))) return 'the start picture is not shown';
  if (!labelPixels(pic, ox, oy)) return 'the score label shows no green text';
  return frameProblem(pic, ox, oy);
}

// What is wrong with the credits window's Ok picture, the window's
// top-left corner at lx, ly: null once it is painted (at least a quarter
// of it not black).
export function okPictureProblem(pic, lx, ly) {
  let shown = 0;
  for (let y = ly + OK_PICTURE.y; y < ly + OK_PICTURE.y + OK_PICTURE.h; y++)
    for (let x = lx + OK_PICTURE.x; x < lx + OK_PICTURE.x + OK_PICTURE.w; x++) if (!isBlack(pic.rgb(x, y))) shown++;
  return shown >= (OK_PICTURE.w * OK_PICTURE.h) / 4 ? null : `only ${shown} of the Ok picture's pixels are not black`;
}
