// A course handed around as a zip file, read in the page as the folder it
// holds: page.js loads this script the first time a zip is chosen or
// dropped, and calls
//   quillmereZip.course(file, progress)
// which resolves with {folder, files: [{path, file}]}: the folder of the
// zip that holds the course (its shallowest spell.csv: the zip's root, or
// the folder the zip was made of, "" for the root) and that folder's files
// with paths relative to it, as a chosen folder gives them. A stored entry
// stays a slice of the zip, read only as the game reads it; a deflated one
// is unpacked here (DecompressionStream, raw deflate), progress(done, total)
// counting them. It rejects with an Error whose message says in a sentence
// why the zip cannot be played: not a zip, damaged, no spell.csv in it,
// entries encrypted or packed by another method. Names without the UTF-8
// flag are read as code page 932, as Japanese Windows writes them; zip64
// sizes and offsets are read where the zip has them. The file never leaves
// the page.
'use strict';
(function () {
  // The signatures that begin each kind of record.
  const SIGNATURE = {end: 0x06054b50, zip64Locator: 0x07064b50, zip64End: 0x06064b50, central: 0x02014b50,
                     local: 0x04034b50};
  // Methods, an entry's flags, the zip64 extra field's id, the longest comment.
  const STORED = 0, DEFLATED = 8;
  const ENCRYPTED_FLAG = 0x1, UTF8_FLAG = 0x800;
  const ZIP64_EXTRA = 0x0001;
  const MAX_COMMENT = 0xFFFF;
  // Unpacked at once, at most.
  const UNPACKING = 4;
  const METHODS = {1: 'shrink', 6: 'implode', 9: 'deflate64', 12: 'bzip2', 14: 'LZMA', 19: 'LZ77', 93: 'Zstandard',
                   95: 'XZ', 96: 'JPEG', 97: 'WavPack', 98: 'PPMd', 99: 'AES encryption'};

  function failure(words) {
    return new Error(words);
  }

  // Why a zip cannot be read, when it is damaged: what of it is wrong.
  function damaged(file, what) {
    return failure(file.name + ' is damaged (' + what + '): make the zip again.');
  }

  async function view(file, start, end) {
    return new DataView(await file.slice(start, end).arrayBuffer());
  }

  // A little-endian 64-bit field, exact up to 2^53.
  function uint64(data, at) {
    return data.getUint32(at, true) + data.getUint32(at + 4, true) * 0x100000000;
  }

  const utf8 = new TextDecoder('utf-8');
  const cp932 = new TextDecoder('shift_jis');

  // The central directory's entries: {name, method, flags, packed, size, local}.
  async function directory(file) {
    const notZip = failure(file.name + ' is not a zip file: choose or drop a course\'s folder, or its zip.');
    if (file.size < 22) throw notZip;
    const tailStart = Math.max(0, file.size - 22 - MAX_COMMENT);
    const tail = await view(file, tailStart, file.size);
    let end = -1;
    for (let at = tail.byteLength - 22; at >= 0; --at) {
      if (tail.getUint32(at, true) === SIGNATURE.end && at + 22 + tail.getUint16(at + 20, true) <= tail.byteLength) {
        end = at;
        break;
      }
    }
    if (end < 0) throw notZip;
    let count = tail.getUint16(end + 10, true);
    let size = tail.getUint32(end + 12, true);
    let offset = tail.getUint32(end + 16, true);
    if (count === 0xFFFF || size === 0xFFFFFFFF || offset === 0xFFFFFFFF) {
      // Zip64: the locator just before the end record names the larger record.
      const locator = end - 20;
      if (locator < 0 || tail.getUint32(locator, true) !== SIGNATURE.zip64Locator) throw damaged(file, 'no zip64 end record');
      const at = uint64(tail, locator + 8);
      if (at + 56 > file.size) throw damaged(file, 'no zip64 end record');
      const record = await view(file, at, at + 56);
      if (record.getUint32(0, true) !== SIGNATURE.zip64End) throw damaged(file, 'no zip64 end record');
      count = uint64(record, 32);
      size = uint64(record, 40);
      offset = uint64(record, 48);
    }
    if (offset + size > file.size) throw damaged(file, 'its directory lies beyond its end');
    const data = await view(file, offset, offset + size);
    const entries = [];
    let at = 0;
    for (let n = 0; n < count; ++n) {
      if (at + 46 > data.byteLength || data.getUint32(at, true) !== SIGNATURE.central) throw damaged(file, 'its directory is cut short');
      const flags = data.getUint16(at + 8, true);
      const nameLength = data.getUint16(at + 28, true);
      const extraLength = data.getUint16(at + 30, true);
      const commentLength = data.getUint16(at + 32, true);
      if (at + 46 + nameLength + extraLength + commentLength > data.byteLength) throw damaged(file, 'its directory is cut short');
      const nameBytes = new Uint8Array(data.buffer, data.byteOffset + at + 46, nameLength);
      const entry = {
        name: ((flags & UTF8_FLAG) ? utf8 : cp932).decode(nameBytes),
        method: data.getUint16(at + 10, true),
        flags: flags,
        packed: data.getUint32(at + 20, true),
        size: data.getUint32(at + 24, true),
        local: data.getUint32(at + 42, true),
      };
      // The zip64 extra field holds, in this order, those of the three that
      // are 0xFFFFFFFF here.
      let extra = at + 46 + nameLength;
      const extraEnd = extra + extraLength;
      while (extra + 4 <= extraEnd) {
        const id = data.getUint16(extra, true);
        const length = data.getUint16(extra + 2, true);
        if (id === ZIP64_EXTRA) {
          let field = extra + 4;
          for (const key of ['size', 'packed', 'local']) {
            if (entry[key] === 0xFFFFFFFF && field + 8 <= extra + 4 + length) {
              entry[key] = uint64(data, field);
              field += 8;
            }
          }
        }
        extra += 4 + length;
      }
      entries.push(entry);
      at = extraEnd + commentLength;
    }
    return entries;
  }

  // A name as a path of the course's folder: forward slashes, no empty,
  // "." or ".." parts; null for a folder's own entry or a name that climbs
  // out of the zip.
  function pathOf(name) {
    if (name.endsWith('/') || name.endsWith('\\')) return null;
    const parts = name.split(/[/\\]/).filter((part) => part !== '' && part !== '.');
    if (!parts.length || parts.includes('..')) return null;
    return parts.join('/');
  }

  // The folder of the shallowest spell.csv (the first by name of the
  // shallowest), or null.
  function courseFolder(paths) {
    let best = null;
    for (const path of paths) {
      const parts = path.split('/');
      if (parts[parts.length - 1] !== 'spell.csv') continue;
      const folder = parts.slice(0, -1).join('/');
      const depth = parts.length - 1;
      if (best === null || depth < best.depth || (depth === best.depth && folder < best.folder)) best = {folder, depth};
    }
    return best && best.folder;
  }

  async function unpack(file, entry, start) {
    const stream = file.slice(start, start + entry.packed).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    let blob;
    try {
      blob = await new Response(stream).blob();
    } catch (error) {
      throw damaged(file, entry.name + ' does not unpack');
    }
    if (blob.size !== entry.size) {
      throw damaged(file, entry.name + ' unpacks to ' + blob.size + ' bytes, not ' + entry.size);
    }
    return blob;
  }

  function canUnpack() {
    try {
      new DecompressionStream('deflate-raw');
      return true;
    } catch (error) {
      return false;
    }
  }

  function listed(names) {
    const shown = names.slice(0, 5).join(', ');
    return names.length > 5 ? shown + ' and ' + (names.length - 5) + ' more' : shown;
  }

  async function course(file, progress) {
    const all = (await directory(file)).map((entry) => Object.assign(entry, {path: pathOf(entry.name)}))
      .filter((entry) => entry.path !== null);
    const folder = courseFolder(all.map((entry) => entry.path));
    if (folder === null) throw failure(file.name + ' holds no course: there is no spell.csv in it.');
    const prefix = folder ? folder + '/' : '';
    const mine = all.filter((entry) => entry.path.startsWith(prefix));

    const encrypted = mine.filter((entry) => entry.flags & ENCRYPTED_FLAG);
    const otherMethod = mine.filter((entry) => !(entry.flags & ENCRYPTED_FLAG) && entry.method !== STORED &&
                                               entry.method !== DEFLATED);
    const words = [];
    if (encrypted.length) words.push(listed(encrypted.map((e) => e.path.slice(prefix.length))) + ' encrypted');
    if (otherMethod.length) {
      words.push(listed(otherMethod.map((e) => e.path.slice(prefix.length) + ' (' +
                                               (METHODS[e.method] || 'method ' + e.method) + ')')) +
                 ' packed by a method other than deflate');
    }
    if (words.length) {
      throw failure(file.name + ' cannot be read here: it holds ' + words.join(', and ') +
                    '. Make the zip again without a password, stored or deflated (a zip tool\'s usual setting).');
    }
    if (mine.some((entry) => entry.method === DEFLATED) && !canUnpack()) {
      throw failure('This browser cannot unpack ' + file.name + ' (it has no raw deflate DecompressionStream): ' +
                    'unzip it and choose the folder.');
    }

    // Where each entry's bytes begin: after its local header's name and extra field.
    const files = new Array(mine.length);
    const deflated = mine.filter((entry) => entry.method === DEFLATED).length;
    let unpacked = 0;
    let next = 0;
    // Once one entry has failed the zip is refused: the others stop at their
    // next step and tell no more progress, so that nothing said after the
    // refusal covers it.
    let failed = false;
    async function worker() {
      try {
        await unpackEntries();
      } catch (error) {
        failed = true;
        throw error;
      }
    }
    async function unpackEntries() {
      while (next < mine.length && !failed) {
        const index = next++;
        const entry = mine[index];
        if (entry.local + 30 > file.size) throw damaged(file, entry.name);
        const local = await view(file, entry.local, entry.local + 30);
        if (local.getUint32(0, true) !== SIGNATURE.local) throw damaged(file, entry.name);
        const start = entry.local + 30 + local.getUint16(26, true) + local.getUint16(28, true);
        if (start + entry.packed > file.size) {
          throw damaged(file, entry.name + ' is cut short');
        }
        const path = entry.path.slice(prefix.length);
        const base = path.slice(path.lastIndexOf('/') + 1);
        let bytes;
        if (entry.method === STORED) {
          if (entry.packed !== entry.size) {
            throw damaged(file, entry.name);
          }
          bytes = file.slice(start, start + entry.packed);
        } else {
          bytes = await unpack(file, entry, start);
          if (failed) return;
          ++unpacked;
          if (progress) progress(unpacked, deflated);
        }
        files[index] = {path: path, file: new File([bytes], base)};
      }
    }
    const running = [];
    for (let i = 0; i < UNPACKING; ++i) running.push(worker());
    await Promise.all(running);
    return {folder: folder, files: files};
  }

  window.quillmereZip = {course: course};
})();
