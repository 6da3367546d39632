
  // ---- the view: drawing <-> screen, pan, zoom, fit --------------------------
  // Every change of view goes through setViewBox. Screen positions map to
  // drawing units through the drawing's own screen transform, so the point
  // under the pointer stays put whatever the window's shape.

  var ZOOM_IN = 0.893;
  var ZOOM_OUT = 1.12;
  var FIT_MARGIN = 1.3;   // a chosen item fills 1/1.3 of the view

  function setViewBox(vb) {
    S.vb = vb;
    if (S.svg) S.svg.setAttribute('viewBox', vb.join(' '));
    stateChanged();
  }

  // How the current view box lies on screen: pixels per drawing unit and the
  // screen position of drawing point (0, 0) relative to the view box origin.
  // While the window keeps its size, `ox`/`oy` stay the same for any view box
  // of the same shape, so one measurement serves a whole gesture.
  function viewGeometry() {
    var m = S.svg.getScreenCTM();
    return { s: m.a, ox: m.e + S.vb[0] * m.a, oy: m.f + S.vb[1] * m.d };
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
  function placeView(from, w, p, cx, cy, g) {
    var nw = clampWidth(w), k = nw / from[2], s = g.s / k;
    setViewBox([p.x - (cx - g.ox) / s, p.y - (cy - g.oy) / s, nw, from[3] * k]);
  }

  function zoomAt(factor, cx, cy) {
    var g = viewGeometry();
    placeView(S.vb, S.vb[2] * factor, toDrawing(cx, cy, g), cx, cy, g);
  }

  function zoomCentre(factor) {
    var r = S.svg.getBoundingClientRect();
    zoomAt(factor, r.left + r.width / 2, r.top + r.height / 2);
  }

  // Moves the drawing by (dx, dy) screen pixels.
  function panPixels(dx, dy) {
    var s = viewGeometry().s;
    setViewBox([S.vb[0] - dx / s, S.vb[1] - dy / s, S.vb[2], S.vb[3]]);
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
