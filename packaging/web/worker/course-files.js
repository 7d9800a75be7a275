// Linked into the game's and the balance tool's programs (--post-js): the
// code that works on the program's file system, compiled with it, so that it
// holds whatever names the program's own JavaScript is given when it is made
// small. The workers around the programs (worker.js, balance-worker.js) call
// it through the instance, by quoted names:
//   instance['mountCourse'](folder, files, reading)
// mounts a chosen course's files ([{path, file}] as the page sent them,
// paths relative to the course's folder) at folder as they are, each read
// only as the program reads it: READ_AHEAD bytes at a time (one
// FileReaderSync call for many of the program's reads). reading(name, done,
// size), when given, hears how far a file of PROGRESS_FROM bytes or more is
// read, at most every PROGRESS_EVERY_MS and at its end.
Module['mountCourse'] = function (folder, files, reading) {
  var PROGRESS_FROM = 1 << 20;
  var PROGRESS_EVERY_MS = 100;
  var READ_AHEAD = 4 << 20;
  var workerfs = FS.filesystems['WORKERFS'];
  var told = 0;
  workerfs.stream_ops.read = function (stream, buffer, offset, length, position) {
    var node = stream.node;
    var size = node.size;
    if (position >= size || length <= 0) return 0;
    var ahead = stream.readAhead;
    if (!ahead || position < ahead.start || position >= ahead.start + ahead.bytes.length) {
      var end = Math.min(size, position + Math.max(length, READ_AHEAD));
      var bytes;
      try {
        bytes = new Uint8Array(workerfs.reader.readAsArrayBuffer(node.contents.slice(position, end)));
      } catch (error) {
        // A file gone or changed since it was chosen: an I/O error, which
        // the program tells as it tells any file it cannot read.
        throw new FS.ErrnoError(29);
      }
      ahead = stream.readAhead = {start: position, bytes: bytes};
    }
    var from = position - ahead.start;
    var count = Math.min(length, ahead.bytes.length - from);
    buffer.set(ahead.bytes.subarray(from, from + count), offset);
    if (reading && size >= PROGRESS_FROM) {
      var now = performance.now();
      var done = position + count;
      if (now - told >= PROGRESS_EVERY_MS || done >= size) {
        told = now;
        reading(node.name, done, size);
      }
    }
    return count;
  };
  FS.mkdir(folder);
  // WORKERFS reads its options by these quoted names.
  FS.mount(workerfs, {'blobs': files.map(function (f) { return {'name': f['path'], 'data': f['file']}; })}, folder);
};
