// Reads the PNG screenshots the browsers take: 8-bit greyscale, RGB or
// RGBA, not interlaced, which is what Chromium, Firefox and WebKit write;
// writes a box of one back as an RGB PNG.
import { deflateSync, inflateSync } from 'node:zlib';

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

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// The box [x, y, w, h] of a picture's screen as an 8-bit RGB PNG; pixels
// outside the picture come out black.
export function encodePng(pic, [x, y, w, h] = [pic.left, pic.top, pic.width, pic.height]) {
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let row = 0; row < h; row++) {
    const at = row * (w * 3 + 1);
    for (let col = 0; col < w; col++) {
      const [r, g, b] = pic.rgb(x + col, y + row);
      raw[at + 1 + col * 3] = r;
      raw[at + 2 + col * 3] = g;
      raw[at + 3 + col * 3] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
