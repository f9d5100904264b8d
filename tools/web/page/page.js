// The page around the game: checks for WebGL 2, loads the program and its data with a bar that
// shows the bytes as they arrive, starts the game, unlocks the sound on the first tap, turns the
// system back gesture into the back key and keeps the files for offline play.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);
  var t0 = performance.now();

  function show(id) {
    ['loading', 'nogl', 'failed', 'bye'].forEach(function (c) { $(c).classList.toggle('hidden', c !== id); });
  }
  function fail(why) {
    console.log('web: ' + why);
    $('failedWhy').textContent = why;
    show('failed');
  }
  $('retry').onclick = function () { location.reload(); };
  $('again').onclick = function () { location.reload(); };

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    console.log('web: no WebGL 2 in this browser');
    show('nogl');
    return;
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('web: no offline copy (' + e + ')'); });
    navigator.serviceWorker.addEventListener('message', function (e) {
      if (e.data && e.data.sdOffline) console.log('web: no offline copy (' + e.data.sdOffline + ')');
    });
  }

  // The files with their sizes, so that the bar shows real progress whatever the server compresses.
  var files = { 'schoolday.wasm': null, 'schoolday.data': null };
  var sizes = {}, got = {};
  function progress() {
    var total = 0, done = 0;
    Object.keys(files).forEach(function (f) { total += sizes[f] || 0; done += got[f] || 0; });
    var p = total > 0 ? Math.min(100, Math.round(100 * done / total)) : 0;
    $('fill').style.width = p + '%';
    $('bus').style.left = p + '%';
    $('road').setAttribute('aria-valuenow', String(p));
  }
  // Counts the bytes of a response for the bar as they pass.
  function counted(name, r) {
    if (!r.ok) throw new Error(name + ': ' + r.status);
    if (!r.body || !r.body.getReader || typeof ReadableStream === 'undefined') return r;
    var reader = r.body.getReader(), n = 0;
    return new Response(new ReadableStream({
      pull: function (c) {
        return reader.read().then(function (s) {
          if (s.done) { c.close(); return; }
          n += s.value.length;
          got[name] = n;
          progress();
          c.enqueue(s.value);
        });
      }
    }), { headers: { 'Content-Type': r.headers.get('Content-Type') || '' } });
  }
  // The data, read straight into one buffer of the listed size: the file system keeps that buffer
  // (no second copy of the whole file while it is put together).
  function loadData(name) {
    return fetch(name).then(function (r) { return counted(name, r); }).then(function (r) {
      var size = sizes[name] || 0;
      if (!r.body || !r.body.getReader || !size) return r.arrayBuffer().then(function (b) { got[name] = b.byteLength; progress(); return b; });
      var reader = r.body.getReader(), all = new Uint8Array(size), at = 0;
      function pump() {
        return reader.read().then(function (s) {
          if (s.done) return at === size ? all.buffer : all.buffer.slice(0, at);
          if (at + s.value.length > size) {  // longer than listed: grow (never with our own list)
            var more = new Uint8Array(Math.max(2 * size, at + s.value.length));
            more.set(all.subarray(0, at));
            all = more;
            size = more.length;
          }
          all.set(s.value, at);
          at += s.value.length;
          return pump();
        });
      }
      return pump();
    });
  }
  // The program is compiled while it arrives and its bytes are not kept: the browser holds only
  // the compiled module.
  function loadProgram(name) {
    return fetch(name).then(function (r) { return counted(name, r); }).then(function (r) {
      if (WebAssembly.compileStreaming && r.headers.get('Content-Type') === 'application/wasm') return WebAssembly.compileStreaming(r);
      return r.arrayBuffer().then(function (b) { got[name] = b.byteLength; progress(); return WebAssembly.compile(b); });
    });
  }

  var args = ['--data-dir', '/data', '--assets', '/assets'];
  if (params.get('autoplay') === '1') args.push('--autoplay');
  // The autoplay taps the sound button every so many frames while it walks (the write tests).
  if (/^\d+$/.test(params.get('settings') || '')) args.push('--settings-every', params.get('settings'));
  window.sdTimes = { start: t0 };
  var Module = window.Module = {
    arguments: args,
    canvas: $('canvas'),
    print: function (s) { console.log(s); },
    printErr: function (s) { console.log(s); },
    setStatus: function () {},
    sdReady: function () {
      show('none');
      $('canvas').focus();
      requestAnimationFrame(function () {
        window.sdTimes.firstFrame = performance.now() - t0;
        console.log('web: first frame after ' + Math.round(window.sdTimes.firstFrame) + ' ms');
      });
    },
    sdQuit: function () { show('bye'); },
    onAbort: function (what) { fail('The game stopped (' + what + '). Tap to start it again.'); }
  };

  // Where the game is and where its buttons are, in page pixels: for the page's test and figures.
  window.sdState = function () {
    if (!Module._sd_web_state) return null;
    var s = JSON.parse(Module.UTF8ToString(Module._sd_web_state())), c = $('canvas');
    if (s.ad) s.ad = { x: s.ad[0] / c.width * c.clientWidth, y: (1 - s.ad[1] / c.height) * c.clientHeight };
    return s;
  };
  window.sdFind = function (path) {
    if (!Module._sd_web_find) return null;
    var at = Module.allocateUTF8(path);
    var r = JSON.parse(Module.UTF8ToString(Module._sd_web_find(at)));
    Module._free(at);
    var c = $('canvas');
    if (r.found) { r.x = r.x / c.width * c.clientWidth; r.y = (1 - r.y / c.height) * c.clientHeight; }
    return r;
  };
  window.sdSaved = function (key) {
    var at = Module.allocateUTF8(key);
    var v = Module._sd_web_saved(at);
    Module._free(at);
    return v;
  };

  // The first tap or key is the gesture browsers wait for before any sound: on a first start it is
  // the answer on the consent screen.
  function unlock() {
    var s = Module.SDL2, ctx = s && s.audioContext;
    Module.sdSoundUnlocked = true;
    if (ctx && ctx.state !== 'running' && !document.hidden) ctx.resume().then(function () { console.log('web: sound on'); });
    // The system back gesture walks the history: one entry of our own, put back after each use.
    if (!history.state || !history.state.sdGame) history.pushState({ sdGame: true }, '');
  }
  ['touchend', 'mouseup', 'keydown', 'pointerup'].forEach(function (e) { window.addEventListener(e, unlock, true); });
  window.addEventListener('popstate', function () {
    if (Module._sd_web_back) Module._sd_web_back();
    history.pushState({ sdGame: true }, '');
  });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  fetch('files.json').then(function (r) { return r.json(); }).then(function (list) {
    Object.keys(files).forEach(function (f) { sizes[f] = list[f] || 0; });
    return Promise.all([loadProgram('schoolday.wasm'), loadData('schoolday.data')]);
  }).then(function (both) {
    var program = both[0], data = both[1];
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(program, imports).then(function (instance) { receive(instance, program); },
        function (e) { fail('The game could not be started (' + e + '). Tap to try again.'); });
      return {};
    };
    // Handed over once; the file system then holds the only reference.
    Module.getPreloadedPackage = function () { var d = data; data = null; return d; };
    var s = document.createElement('script');
    s.src = 'schoolday.js';
    s.onerror = function () { fail('The game could not be loaded. Check the connection and tap to try again.'); };
    document.body.appendChild(s);
  }).catch(function (e) { fail('The game could not be loaded (' + e.message + '). Tap to try again.'); });
})();
