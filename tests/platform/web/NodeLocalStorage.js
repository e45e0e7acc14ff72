// Run before the browser-store tests under node, which has no localStorage: a Storage
// with the browser's behaviour where it matters to us (values become strings, absent
// items read null, setItem throws when full, touching a blocked storage throws).
(function () {
  var items = new Map();
  var storage = {
    get length() { return items.size; },
    key: function (i) { var keys = Array.from(items.keys()); return i < keys.length ? keys[i] : null; },
    getItem: function (k) { k = String(k); return items.has(k) ? items.get(k) : null; },
    setItem: function (k, v) {
      if (globalThis.qvStorageFull) throw new Error('QuotaExceededError');
      items.set(String(k), String(v));
    },
    removeItem: function (k) { items.delete(String(k)); },
    clear: function () { items.clear(); },
  };
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    get: function () {
      if (globalThis.qvStorageBlocked) throw new Error('SecurityError');
      return storage;
    },
  });
})();
