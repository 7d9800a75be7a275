// Zip files for the page's tests, written byte by byte: each entry stored
// or deflated (or marked with another method, or as encrypted, to see them
// refused), its name's bytes as given, with or without the UTF-8 flag, and
// the whole in the plain form or with every size and offset in zip64
// records.
'use strict';
const zlib = require('zlib');

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function u16(n) {
  const b = Buffer.alloc(2);
  b.writeUInt16LE(n);
  return b;
}
function u32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n >>> 0);
  return b;
}
function u64(n) {
  const b = Buffer.alloc(8);
  b.writeBigUInt64LE(BigInt(n));
  return b;
}

// entries: [{name: Buffer, data: Buffer, method: 0 (stored) | 8 (deflated) |
// another number (its bytes stored, the method named), utf8, encrypted}].
function makeZip(entries, {zip64 = false} = {}) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const entry of entries) {
    const packed = entry.method === 8 ? zlib.deflateRawSync(entry.data) : entry.data;
    const flags = (entry.utf8 ? 0x800 : 0) | (entry.encrypted ? 0x1 : 0);
    const crc = crc32(entry.data);
    const version = zip64 ? 45 : 20;
    const localExtra = zip64 ? Buffer.concat([u16(1), u16(16), u64(entry.data.length), u64(packed.length)]) : Buffer.alloc(0);
    const local = Buffer.concat([
      u32(0x04034b50), u16(version), u16(flags), u16(entry.method), u16(0), u16(0x21), u32(crc),
      u32(zip64 ? 0xFFFFFFFF : packed.length), u32(zip64 ? 0xFFFFFFFF : entry.data.length),
      u16(entry.name.length), u16(localExtra.length), entry.name, localExtra]);
    const centralExtra = zip64
      ? Buffer.concat([u16(1), u16(24), u64(entry.data.length), u64(packed.length), u64(offset)])
      : Buffer.alloc(0);
    central.push(Buffer.concat([
      u32(0x02014b50), u16(version), u16(version), u16(flags), u16(entry.method), u16(0), u16(0x21), u32(crc),
      u32(zip64 ? 0xFFFFFFFF : packed.length), u32(zip64 ? 0xFFFFFFFF : entry.data.length),
      u16(entry.name.length), u16(centralExtra.length), u16(0), u16(0), u16(0), u32(0),
      u32(zip64 ? 0xFFFFFFFF : offset), entry.name, centralExtra]));
    parts.push(local, packed);
    offset += local.length + packed.length;
  }
  const directory = Buffer.concat(central);
  parts.push(directory);
  const directoryAt = offset;
  offset += directory.length;
  if (zip64) {
    parts.push(Buffer.concat([u32(0x06064b50), u64(44), u16(45), u16(45), u32(0), u32(0), u64(entries.length),
                              u64(entries.length), u64(directory.length), u64(directoryAt)]));
    parts.push(Buffer.concat([u32(0x07064b50), u32(0), u64(offset), u32(1)]));
    parts.push(Buffer.concat([u32(0x06054b50), u16(0), u16(0), u16(0xFFFF), u16(0xFFFF), u32(0xFFFFFFFF),
                              u32(0xFFFFFFFF), u16(0)]));
  } else {
    parts.push(Buffer.concat([u32(0x06054b50), u16(0), u16(0), u16(entries.length), u16(entries.length),
                              u32(directory.length), u32(directoryAt), u16(0)]));
  }
  return Buffer.concat(parts);
}

module.exports = {makeZip};
