
  // ---- the net list -----------------------------------------------------------
  // Named nets by name; KiCad's "unconnected-..." nets folded into one row.

  var UNCONNECTED = /^unconnected-/i;

  function netRow(id) {
    return '<div class="netrow" data-net="' + esc(id) + '" tabindex="0" role="button">' + netDisplay(id).html + '</div>';
  }

  function buildNets() {
    var list = $('netlist');
    if (!list) return;
    var names = netNames();
    var ids = Object.keys(names).filter(function (id) { return id !== '0' && names[id]; });
    ids.sort(function (a, b) { return String(names[a]).localeCompare(String(names[b])); });
    var loose = ids.filter(function (id) { return UNCONNECTED.test(names[id]); });
    var named = ids.filter(function (id) { return !UNCONNECTED.test(names[id]); });
    var html = named.map(netRow).join('');
    if (loose.length) {
      html += '<details class="netfold"><summary>unconnected-\u2026 <span class="muted">(' + loose.length + ')</span></summary>' +
        loose.map(netRow).join('') + '</details>';
    }
    list.innerHTML = html || '<div class="muted">no named nets</div>';
    list.onclick = function (e) {
      var row = e.target.closest('.netrow');
      if (row) togglePin(row.getAttribute('data-net'));
    };
    list.onkeydown = function (e) {
      var row = e.target.closest('.netrow');
      if (row && (e.key === 'Enter' || e.key === ' ')) {
        e.preventDefault();
        togglePin(row.getAttribute('data-net'));
      }
    };
  }

  function markRows(id) {
    var list = $('netlist');
    if (!list) return;
    each(list.querySelectorAll('.netrow'), function (row) {
      row.classList.toggle('sel', row.getAttribute('data-net') === id);
    });
  }

  function writeStat() {
    var stat = $('stat');
    if (!stat) return;
    var meta = S.meta || {};
    stat.textContent = components().length + ' components \u00b7 ' + (meta.track_count || 0) + ' tracks \u00b7 ' +
      Object.keys(netNames()).length + ' nets';
  }
