
  // ---- pointer, touch and wheel -------------------------------------------------
  // Pointer Events serve mouse, pen and touch alike. One pointer pans once it
  // has moved more than DRAG_SLOP pixels, and a drag never selects; two
  // pointers pinch-zoom about their midpoint; a tap is a click. Picking
  // prefers pads, vias and tracks to the zones beneath them.

  var DRAG_SLOP = 4;
  var WHEEL_LINE = 16;   // pixels per wheel line
  var pointers = {};     // pointer id -> {x, y} while down
  var gesture = null;    // {vb, g, p, d, start} while pointers are down
  var dragged = false;   // the last press moved or pinched: its click picks nothing
  var pickedOnUp = false; // a touch or pen press picked when lifted: its click (if any) picks nothing

  function wirePointer(svg) {
    svg.addEventListener('pointermove', function (e) {
      if (e.pointerType === 'mouse' && !gesture) hoverCard(e.target, e.clientX, e.clientY);
    });
    svg.addEventListener('pointerleave', function () {
      if (cardPinned) return;
      unmarkHover();
      hideCard();
    });
    svg.addEventListener('click', function (e) {
      if (!dragged && !pickedOnUp) onPick(e.clientX, e.clientY);
    });
    svg.addEventListener('pointerdown', onPointerDown);
    svg.addEventListener('pointermove', onPointerMove);
    svg.addEventListener('pointerup', onPointerUp);
    svg.addEventListener('pointercancel', onPointerUp);
    svg.addEventListener('wheel', onWheel, { passive: false });
  }

  function isZone(el) {
    return el.classList.contains('ov-zone') || !!el.closest('[class*="lumo-layer-zone"]');
  }

  // The item a click at (cx, cy) means: the topmost pad, via or track, else
  // the topmost zone, else null.
  function pickAt(cx, cy) {
    var zone = null;
    var hits = document.elementsFromPoint(cx, cy);
    for (var i = 0; i < hits.length; i++) {
      if (!S.svg.contains(hits[i])) continue;
      var item = hits[i].closest('[data-net]');
      if (!item) continue;
      if (!isZone(item)) return item;
      zone = zone || item;
    }
    return zone;
  }

  function onPick(cx, cy) {
    var item = pickAt(cx, cy);
    if (!item) {
      unpinCard();
      unpin();
      return;
    }
    togglePin(item.getAttribute('data-net'));
    var pad = item.closest('.lumo-pad');
    if (pad && S.pinned) pinCard(pad, cx, cy);
    else unpinCard();
  }

  // The gesture restarts whenever a pointer comes or goes, from the view and
  // the pointers as they are then.
  function startGesture() {
    if (!Object.keys(pointers).length || !S.svg) { gesture = null; return; }
    var m = midpoint(), g = viewGeometry();
    gesture = { vb: S.vb.slice(), g: g, p: toDrawing(m.x, m.y, g), d: m.d, start: m };
  }

  // The pointers' midpoint and their mean distance from it.
  function midpoint() {
    var ids = Object.keys(pointers), x = 0, y = 0, d = 0;
    ids.forEach(function (id) { x += pointers[id].x; y += pointers[id].y; });
    x /= ids.length;
    y /= ids.length;
    ids.forEach(function (id) { d += Math.hypot(pointers[id].x - x, pointers[id].y - y); });
    return { x: x, y: y, d: d / ids.length };
  }

  function onPointerDown(e) {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    if (gesture === null) dragged = pickedOnUp = false;  // a new press
    pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
    if (Object.keys(pointers).length > 1) dragged = true;  // a pinch is never a click
    if (S.svg.setPointerCapture) {
      try { S.svg.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
    }
    startGesture();
  }

  function onPointerMove(e) {
    if (!pointers[e.pointerId] || !gesture) return;
    pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
    var m = midpoint();
    if (!dragged && Math.hypot(m.x - gesture.start.x, m.y - gesture.start.y) <= DRAG_SLOP) return;
    if (!dragged) {
      dragged = true;
      unmarkHover();
      hideCard();
    }
    var scale = gesture.d > 0 && m.d > 0 ? gesture.d / m.d : 1;
    placeView(gesture.vb, gesture.vb[2] * scale, gesture.p, m.x, m.y, gesture.g, true);
  }

  function onPointerUp(e) {
    if (!pointers[e.pointerId]) return;
    delete pointers[e.pointerId];
    startGesture();
    // A touch that is held a little long makes no click, so a finger picks
    // when it lifts, as a tap should.
    if (!gesture && !dragged && e.type === 'pointerup' && e.pointerType !== 'mouse') {
      pickedOnUp = true;
      onPick(e.clientX, e.clientY);
    }
    if (!gesture && S.svg && S.svg.classList.contains('lumo-moving')) drawView();
  }

  // Vertical wheel zooms about the pointer; a mostly sideways one pans.
  function onWheel(e) {
    e.preventDefault();
    var unit = e.deltaMode === 1 ? WHEEL_LINE : 1;
    if (Math.abs(e.deltaX) > Math.abs(e.deltaY)) {
      panPixels(-e.deltaX * unit, 0, true);
    } else if (e.deltaY) {
      zoomAt(e.deltaY > 0 ? ZOOM_OUT : ZOOM_IN, e.clientX, e.clientY, true);
    }
    drawSoon();
  }
