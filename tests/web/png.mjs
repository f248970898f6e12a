// Reads the recorder's pictures: 8-bit PNG files of RGB or of a palette,
// not interlaced.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// { width, height, rgb } with 3 bytes a pixel, row after row.
export function readPng(path) {
  const file = readFileSync(path);
  let width = 0;
  let height = 0;
  let indexed = false;
  let palette = null;
  const data = [];
  for (let at = 8; at < file.length; ) {
    const length = file.readUInt32BE(at);
    const type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 3) || body[12] !== 0) {
        throw new Error(`${path}: not an 8-bit RGB or palette picture`);
      }
      indexed = body[9] === 3;
    } else if (type === "PLTE") {
      palette = Buffer.from(body);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const bytesPerPixel = indexed ? 1 : 3;
  const stride = width * bytesPerPixel;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= bytesPerPixel ? pixels[y * stride + x - bytesPerPixel] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= bytesPerPixel && y > 0 ? pixels[(y - 1) * stride + x - bytesPerPixel] : 0;
      const predictors = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)];
      pixels[y * stride + x] = (line[x] + predictors[filter]) & 0xff;
    }
  }
  if (!indexed) return { width, height, rgb: pixels };
  if (palette === null) throw new Error(`${path}: a palette picture without its palette`);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) palette.copy(rgb, i * 3, pixels[i] * 3, pixels[i] * 3 + 3);
  return { width, height, rgb };
}

// FNV-1a over a picture's R G B bytes row by row, as the page hashes what it drew.
export function pictureHash(rgb) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgb.length; ++i) hash = Math.imul(hash ^ rgb[i], 0x01000193) >>> 0;
  return hash;
}
