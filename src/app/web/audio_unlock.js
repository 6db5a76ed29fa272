// Sound under the browser's rule for audio: an AudioContext starts suspended and may only be resumed during
// a user activation, which a phone grants at the end of a tap (touchend, pointerup, click), not at its
// start, and a keyboard at keydown. Every such event asks the game's context to resume until it runs; it is
// asked again whenever the browser suspends it later (a call, another tab).
(function () {
  'use strict';
  function context() {
    var sdl = window.Module && Module.SDL2;
    return sdl && sdl.audioContext;
  }
  function resume() {
    var ctx = context();
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') {
      var done = ctx.resume();
      if (done && done.catch) done.catch(function () {});  // not activated yet: the next event tries again
    }
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, { capture: true, passive: true });
  });
})();
