// Reads the PNG files that browsers give as screenshots: 8 bits a sample,
// greyscale, RGB, grey with alpha or RGBA, not interlaced (what Chromium,
// Firefox and WebKitGTK write). Returns {width, height, rgb}: red, green,
// blue bytes, row after row, alpha left out.
'use strict';
const zlib = require('zlib');

const CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4};

function decode(png) {
  if (png.readUInt32BE(0) !== 0x89504E47) throw new Error('not a PNG file');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = CHANNELS[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) {
        throw new Error('a PNG of bit depth ' + body[8] + ', colour type ' + body[9] + ', interlace ' + body[12]);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels) {
    if (channels < 3) {
      rgb[j++] = rows[i];
      rgb[j++] = rows[i];
      rgb[j++] = rows[i];
    } else {
      rgb[j++] = rows[i];
      rgb[j++] = rows[i + 1];
      rgb[j++] = rows[i + 2];
    }
  }
  return {width, height, rgb};
}

module.exports = {decode};
