
  // ---- the view: drawing <-> screen, pan, zoom, fit --------------------------
  // Every change of view goes through setViewBox. Screen positions map to
  // drawing units through the drawing's own screen transform, so the point
  // under the pointer stays put whatever the window's shape.
  //
  // A gesture (drag, pinch, wheel) moves the drawing as one composited layer
  // with a CSS transform, which costs no repaint, and lays it out sharp at
  // its view box once the gesture rests; `S.vb` is always the view shown.
  // The transform is held by an animation that stands still, whose frames
  // the gesture rewrites: a transform set as a style makes the browser sort
  // every piece of the page into layers again at each step (tens of
  // milliseconds on a big board), an animated one goes to the compositor as
  // it is.

  var ZOOM_IN = 0.893;
  var ZOOM_OUT = 1.12;
  var FIT_MARGIN = 1.3;   // a chosen item fills 1/1.3 of the view
  var WHEEL_REST_MS = 150; // the wheel is at rest this long after its last notch

  var drawnVb = null;      // the view box the drawing is laid out at
  var drawnGeometry = null; // viewGeometry of drawnVb with the drawing unmoved
  var restTimer = null;
  var held = [];           // [element, animation] of each moved layer

  // `moving`: part of a gesture, shown by moving the drawing until drawView.
  function setViewBox(vb, moving) {
    S.vb = vb;
    if (moving) moveView(); else drawView();
    stateChanged();
  }

  // The drawing and the lit items above it, laid out at the current view.
  function drawView() {
    clearTimeout(restTimer);
    restTimer = null;
    drawnVb = S.vb.slice();
    drawnGeometry = null;
    viewLayers().forEach(function (el) { el.setAttribute('viewBox', S.vb.join(' ')); });
    held.forEach(function (h) { h[1].cancel(); });
    held = [];
    if (S.svg) S.svg.classList.remove('lumo-moving');
  }

  // Shows the current view by moving and scaling the drawing laid out at
  // drawnVb: drawing point p lies at screen ox + (p.x - vb[0]) * s.
  function moveView() {
    if (!S.svg || !drawnVb) { drawView(); return; }
    var g = measuredGeometry(), k = drawnVb[2] / S.vb[2];
    var tx = (g.ox - g.left) * (1 - k) + (drawnVb[0] - S.vb[0]) * g.s * k;
    var ty = (g.oy - g.top) * (1 - k) + (drawnVb[1] - S.vb[1]) * g.s * k;
    var transform = 'translate(' + tx + 'px, ' + ty + 'px) scale(' + k + ')';
    viewLayers().forEach(function (el) {
      var h = held.filter(function (x) { return x[0] === el; })[0];
      if (h) holdTransform(el, h[1], transform);
      else held.push([el, holdTransform(el, null, transform)]);
    });
    S.svg.classList.add('lumo-moving');
  }

  // Holds an element at a CSS transform by an animation that stands still:
  // `animation`, the one holding it so far, gets new frames, or a new one
  // starts. Returns the animation; cancelling it lets the element go.
  function holdTransform(el, animation, transform) {
    var frames = [{ transform: transform }, { transform: transform }];
    if (animation) {
      animation.effect.setKeyframes(frames);
      return animation;
    }
    return el.animate(frames, { duration: HOLD_MS, fill: 'forwards' });
  }

  var HOLD_MS = 1e9; // longer than any gesture or hover

  // Lays the drawing out sharp a moment after the last wheel notch.
  function drawSoon() {
    clearTimeout(restTimer);
    restTimer = setTimeout(drawView, WHEEL_REST_MS);
  }

  function viewLayers() {
    return [S.svg, litLayer].filter(Boolean);
  }

  // The geometry of drawnVb, measured while the drawing is unmoved (a moved
  // drawing's screen transform includes the CSS transform).
  function measuredGeometry() {
    if (drawnGeometry && S.svg.classList.contains('lumo-moving')) return drawnGeometry;
    var m = S.svg.getScreenCTM(), r = S.svg.getBoundingClientRect();
    drawnGeometry = { s: m.a, ox: m.e + drawnVb[0] * m.a, oy: m.f + drawnVb[1] * m.d, left: r.left, top: r.top };
    return drawnGeometry;
  }

  // How the current view box lies on screen: pixels per drawing unit and the
  // screen position of drawing point (0, 0) relative to the view box origin.
  // While the window keeps its size, `ox`/`oy` stay the same for any view box
  // of the same shape, so one measurement serves a whole gesture.
  function viewGeometry() {
    var g = measuredGeometry();
    return { s: g.s * drawnVb[2] / S.vb[2], ox: g.ox, oy: g.oy };
  }

  function toDrawing(cx, cy, g) {
    g = g || viewGeometry();
    return { x: S.vb[0] + (cx - g.ox) / g.s, y: S.vb[1] + (cy - g.oy) / g.s };
  }

  function clampWidth(w) {
    return Math.min(S.vb0[2] * 8, Math.max(S.vb0[2] / 200, w));
  }

  // A view of width `w` (kept within the zoom limits, the shape unchanged)
  // that shows drawing point `p` at screen point (cx, cy); `g` is the geometry
  // measured for a view box of `from`'s width.
  function placeView(from, w, p, cx, cy, g, moving) {
    var nw = clampWidth(w), k = nw / from[2], s = g.s / k;
    setViewBox([p.x - (cx - g.ox) / s, p.y - (cy - g.oy) / s, nw, from[3] * k], moving);
  }

  function zoomAt(factor, cx, cy, moving) {
    var g = viewGeometry();
    placeView(S.vb, S.vb[2] * factor, toDrawing(cx, cy, g), cx, cy, g, moving);
  }

  function zoomCentre(factor) {
    var r = S.svg.getBoundingClientRect();
    zoomAt(factor, r.left + r.width / 2, r.top + r.height / 2);
  }

  // Moves the drawing by (dx, dy) screen pixels.
  function panPixels(dx, dy, moving) {
    var s = viewGeometry().s;
    setViewBox([S.vb[0] - dx / s, S.vb[1] - dy / s, S.vb[2], S.vb[3]], moving);
  }

  function fit() {
    if (S.vb0) setViewBox(S.vb0.slice());
  }

  // Zooms to the screen area the elements cover now, with a margin.
  function zoomToElements(elements) {
    var box = null;
    each(elements, function (el) {
      var r = el.getBoundingClientRect();
      if (!r.width && !r.height) return;
      box = box ? [Math.min(box[0], r.left), Math.min(box[1], r.top), Math.max(box[2], r.right), Math.max(box[3], r.bottom)]
        : [r.left, r.top, r.right, r.bottom];
    });
    if (!box || !S.svg) return;
    var g = viewGeometry();
    var a = toDrawing(box[0], box[1], g), b = toDrawing(box[2], box[3], g);
    var shape = S.vb[3] / S.vb[2];
    var w = clampWidth(Math.max(b.x - a.x, (b.y - a.y) / shape) * FIT_MARGIN);
    var h = w * shape;
    setViewBox([(a.x + b.x - w) / 2, (a.y + b.y - h) / 2, w, h]);
  }
