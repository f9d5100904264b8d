// Runs inside the game's module before it starts (emcc --pre-js): the saved files in the
// browser's storage, the frame the game waits for, and pausing while the tab is hidden.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The data folder lives in IndexedDB: read it in before the game opens its store.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('sd-storage');
  FS.syncfs(true, function (err) {
    if (err) console.log('web: the browser storage could not be read (' + err + '); progress is kept for this visit only');
    removeRunDependency('sd-storage');
  });
});

// After each committed write the data folder is copied to IndexedDB (one transaction for all its
// files). Writes that come while a copy runs go with the next one. "web: stored ..." says which
// writes a finished copy holds: those survive a reload, a closed tab or a killed browser.
var sdStorage = { running: false, again: false, waiting: [] };
Module['sdPersist'] = function (what) {
  if (what) {
    console.log('web: committed ' + what);
    sdStorage.waiting.push(what);
  }
  if (sdStorage.running) { sdStorage.again = true; return; }
  sdStorage.running = true;
  sdStorage.again = false;
  var batch = sdStorage.waiting;
  sdStorage.waiting = [];
  FS.syncfs(false, function (err) {
    sdStorage.running = false;
    if (err) {
      console.log('web: the browser storage refused a save (' + err + '); it is tried again with the next write');
      sdStorage.waiting = batch.concat(sdStorage.waiting);
    } else if (batch.length) {
      console.log('web: stored ' + batch.join(' '));
    }
    if (sdStorage.again || (!err && sdStorage.waiting.length)) Module['sdPersist'](null);
  });
};

// The game waits here after each frame: the browser's next frame, and while the tab is hidden,
// the moment it is shown again (no frames: the game stands still, and the sound is paused).
var sdShown = [];
function sdAudio() { var s = Module['SDL2']; return s && s.audioContext; }
// How long the game's frames hold the page's thread (from the browser's frame to the game
// handing the thread back), for tools/web/figures.py: it cannot be told from the frame rate.
var sdFrameStats = Module['sdFrameStats'] = { frames: 0, busyMs: 0, resumed: 0 };
Module['sdNextFrame'] = function () {
  if (sdFrameStats.resumed) {
    sdFrameStats.frames++;
    sdFrameStats.busyMs += performance.now() - sdFrameStats.resumed;
    sdFrameStats.resumed = 0;
  }
  return new Promise(function (resolve) {
    var go = function () { requestAnimationFrame(function () { sdFrameStats.resumed = performance.now(); resolve(); }); };
    if (document.hidden) sdShown.push(go); else go();
  });
};
document.addEventListener('visibilitychange', function () {
  var ctx = sdAudio();
  if (document.hidden) {
    if (ctx && ctx.state === 'running') ctx.suspend();
    console.log('web: hidden: the game is paused');
  } else {
    if (ctx && ctx.state === 'suspended' && Module['sdSoundUnlocked']) ctx.resume();
    var waiting = sdShown;
    sdShown = [];
    waiting.forEach(function (go) { go(); });
    console.log('web: shown: the game goes on');
  }
});
