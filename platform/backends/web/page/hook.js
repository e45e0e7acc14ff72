// Appended to the program's JavaScript: the page's hook for tests and tools.
//   window.quorvel.state()      the runner's state JSON, parsed
//   window.quorvel.run(line)    one runner command line; its printed output (a state
//                               command's JSON text), or an Error for a bad line
//   window.quorvel.audioState() 'running', 'suspended', 'closed' or 'none'
//   window.quorvel.music()      the browser's music track: { state (its audio context's, or
//                               'none'), sounding, position and length (seconds) }
(function () {
  var hook = (window.quorvel = window.quorvel || {});
  hook.state = function () {
    return JSON.parse(Module.ccall('qv_web_state', 'string', [], []));
  };
  hook.run = function (line) {
    var out = Module.ccall('qv_web_run', 'string', ['string'], [String(line)]);
    if (Module.ccall('qv_web_run_failed', 'number', [], [])) throw new Error(out);
    return out;
  };
  hook.audioState = function () {
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return 'none';
    return AL.currentCtx.audioCtx.state;
  };
  hook.music = function () {
    var m = Module.qvMusic;
    if (!m) return { state: 'none', sounding: false, position: 0, length: 0 };
    return { state: m.context ? m.context.state : 'none', sounding: !!m.source,
             position: m.position(), length: m.buffer ? m.buffer.duration : 0 };
  };
  // The page position (CSS pixels from the viewport's top-left) of a world point.
  hook.toPage = function (x, y) {
    var text = Module.ccall('qv_web_world_to_canvas', 'string', ['number', 'number'], [x, y]);
    if (!text) return null;
    var canvas = Module.canvas;
    var rect = canvas.getBoundingClientRect();
    var parts = text.split(',').map(Number);
    return { x: rect.left + parts[0] * rect.width / canvas.width,
             y: rect.top + rect.height - parts[1] * rect.height / canvas.height };
  };
  hook.back = function () {
    Module.ccall('qv_web_back', null, [], []);
  };
  hook.covered = function (covered) {
    if (!Module.calledRun) return;
    Module.ccall('qv_web_covered', null, ['number'], [covered ? 1 : 0]);
  };
})();
