// Linked into the balance tool's program for the page (--post-js, beside
// course-files.js): the files its worker (balance-worker.js) gives the tool
// and takes back, through the instance by quoted names.
//   instance['writeText'](path, text)  writes a file of the tool's (its runs)
//   instance['readText'](path)         a file the tool wrote (its chart), as text
Module['writeText'] = function (path, text) {
  FS.writeFile(path, text);
};
Module['readText'] = function (path) {
  return FS.readFile(path, {encoding: 'utf8'});
};
