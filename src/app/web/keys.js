// The keyboard: the game takes the keys it plays with, and every other key goes to the browser, so that
// reload (F5, Ctrl+R), the address bar (Ctrl+L), zoom (Ctrl and + - 0), full screen (F11) and the
// browser's other shortcuts work while the game is shown. The game's keys are those the desktop backend
// maps (keyFor in src/engine/backend/sdl/desktop.cpp) and the game reads: letters and digits, Space, Enter,
// Escape, Tab, Backspace, the arrows and Shift; with Ctrl, Alt or Meta held a key is the browser's.
(function () {
  'use strict';
  var gameKeys = /^(Key[A-Z]|Digit[0-9]|Space|Enter|NumpadEnter|Escape|Tab|Backspace|Arrow(Left|Right|Up|Down)|Shift(Left|Right))$/;
  function passOn(e) {
    if (e.ctrlKey || e.altKey || e.metaKey || !gameKeys.test(e.code)) e.stopImmediatePropagation();
  }
  // Before the game's own listeners (on the window, in the bubbling phase): a key stopped here is never
  // seen by the game, so its default action is left to the browser.
  window.addEventListener('keydown', passOn, true);
  window.addEventListener('keyup', passOn, true);
  window.addEventListener('keypress', passOn, true);
})();
