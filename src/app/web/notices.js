// What the page tells the player in words: a notice when the game cannot go on (with a reload button), a
// note the player may close when it plays on with less (told once), and a polite live region through which
// assistive technology hears what the game shows (window.mishapNotices.announce).
(function () {
  'use strict';
  var told = {};
  var notice, live;

  function elements() {
    if (!notice) {
      notice = document.getElementById('notice');
      live = document.getElementById('live');
    }
  }

  // Read out by a screen reader when it is idle; the same text twice in a row is read twice.
  function announce(text) {
    elements();
    if (!live || !text) return;
    if (live.textContent !== text) {
      live.textContent = text;
      return;
    }
    // The same text again: cleared first, so that the reader hears a change.
    live.textContent = '';
    setTimeout(function () { live.textContent = text; }, 50);
  }

  function show(text, button, onPress) {
    elements();
    notice.textContent = '';
    var words = document.createElement('p');
    words.textContent = text;
    notice.appendChild(words);
    var press = document.createElement('button');
    press.type = 'button';
    press.textContent = button;
    press.addEventListener('click', onPress);
    notice.appendChild(press);
    notice.hidden = false;
    press.focus();
  }

  window.mishapNotices = {
    announce: announce,
    // The game cannot go on: the reason, and a way to start again. The first reason stays.
    fatal: function (text) {
      elements();
      if (notice.dataset.kind === 'fatal') return;
      notice.dataset.kind = 'fatal';
      notice.setAttribute('role', 'alert');
      show(text, 'Reload', function () { window.location.reload(); });
    },
    // The game plays on, with less: told once per key, and closed by the player.
    tell: function (key, text) {
      elements();
      if (told[key] || notice.dataset.kind === 'fatal') return;
      told[key] = true;
      notice.dataset.kind = 'note';
      notice.setAttribute('role', 'status');
      show(text, 'OK', function () {
        notice.hidden = true;
        notice.dataset.kind = '';
        var canvas = document.getElementById('canvas');
        if (canvas) canvas.focus();
      });
      announce(text);
    },
    told: function (key) { return !!told[key]; }
  };
})();
