
  // ---- keys -----------------------------------------------------------------
  // "/" or Ctrl+K finds, Escape clears; outside text fields "+" and "-" zoom
  // about the centre, arrows pan, "0" or "f" fits and "b" flips the board.

  var PAN_STEP = 0.1;   // arrows move the view by a tenth of the window

  var KEYS = {
    '+': function () { zoomCentre(ZOOM_IN); },
    '=': function () { zoomCentre(ZOOM_IN); },
    '-': function () { zoomCentre(ZOOM_OUT); },
    '_': function () { zoomCentre(ZOOM_OUT); },
    '0': fit,
    'f': fit,
    'b': flipSide,
    'ArrowLeft': function () { panPixels(window.innerWidth * PAN_STEP, 0); },
    'ArrowRight': function () { panPixels(-window.innerWidth * PAN_STEP, 0); },
    'ArrowUp': function () { panPixels(0, window.innerHeight * PAN_STEP); },
    'ArrowDown': function () { panPixels(0, -window.innerHeight * PAN_STEP); }
  };

  function typing(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName) &&
      !/^(checkbox|radio|button)$/.test(target.type));
  }

  // Escape: the search empties, the selection and a pinned card go.
  function escape() {
    resetSearch();
    unpinCard();
    unpin();
    closeDrawer();
    if (typing(document.activeElement)) document.activeElement.blur();
  }

  function onKey(e) {
    if (e.key === 'Escape') { escape(); return; }
    if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'k') {
      e.preventDefault();
      focusSearch();
      return;
    }
    if (typing(e.target) || e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === '/') {
      e.preventDefault();
      focusSearch();
      return;
    }
    var act = has(KEYS, e.key) && KEYS[e.key];
    if (!act || !S.svg) return;
    e.preventDefault();
    act();
  }
