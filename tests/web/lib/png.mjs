// Reads the PNG screenshots the browser takes: 8-bit greyscale, RGB or
// RGBA, not interlaced, which is what Chromium writes.
import { inflateSync } from 'node:zlib';

const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

// A picture's pixels: width, height, and rgb(x, y) as [r, g, b].
export class Picture {
  constructor(width, height, rgb) {
    this.width = width;
    this.height = height;
    this.data = rgb;  // 3 bytes a pixel, row after row
    this.left = 0;  // where the picture's top-left pixel stands on the screen
    this.top = 0;
  }

  // The pixel at x, y of the screen.
  rgb(x, y) {
    x -= this.left;
    y -= this.top;
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return [0, 0, 0];
    const i = (y * this.width + x) * 3;
    return [this.data[i], this.data[i + 1], this.data[i + 2]];
  }

  // The bytes of a rectangle of the screen, for comparing two pictures' areas.
  area(x, y, w, h) {
    x -= this.left;
    y -= this.top;
    const rows = [];
    for (let r = y; r < y + h; r++) rows.push(this.data.subarray((r * this.width + x) * 3, (r * this.width + x + w) * 3));
    return Buffer.concat(rows);
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    const chunk = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      depth = chunk[8];
      colour = chunk[9];
      interlace = chunk[12];
    } else if (type === 'IDAT') {
      idat.push(chunk);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + length;
  }
  const channels = CHANNELS[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      const v = line[i];
      switch (filter) {
        case 0: out[i] = v; break;
        case 1: out[i] = v + a; break;
        case 2: out[i] = v + b; break;
        case 3: out[i] = v + ((a + b) >> 1); break;
        case 4: out[i] = v + paeth(a, b, c); break;
        default: throw new Error(`PNG filter ${filter}`);
      }
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; p++) {
    const s = p * channels;
    if (channels < 3) {
      rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = pixels[s];
    } else {
      rgb[p * 3] = pixels[s];
      rgb[p * 3 + 1] = pixels[s + 1];
      rgb[p * 3 + 2] = pixels[s + 2];
    }
  }
  return new Picture(width, height, rgb);
}
