#include "app/BrowserSaveBackend.h"

// The backend exists only in the WebAssembly build; the native program saves to a file.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

namespace {

// The page's local storage, or a stand-in in memory shared by every instance of the core in
// this page or process when there is none (or it refuses a first write).
EM_JS(int, th_storage_open, (), {
  if (Module.thStorage) return Module.thStorage.memory ? 1 : 0;
  var st = null;
  try {
    if (typeof localStorage !== "undefined" && localStorage) {
      localStorage.setItem("thunderhold.probe", "1");
      localStorage.removeItem("thunderhold.probe");
      st = localStorage;
    }
  } catch (e) {
    st = null;
  }
  if (!st) {
    var g = typeof globalThis !== "undefined" ? globalThis : self;
    if (!g.__thunderholdMemoryStorage) {
      var m = new Map();
      g.__thunderholdMemoryStorage = {
        memory: true,
        getItem: function(k) { return m.has(k) ? m.get(k) : null; },
        setItem: function(k, v) { m.set(k, String(v)); },
        removeItem: function(k) { m.delete(k); }
      };
    }
    st = g.__thunderholdMemoryStorage;
  }
  Module.thStorage = st;
  return st.memory ? 1 : 0;
});

// Length of the value under key (kept for th_storage_copy), -1 when absent, -2 when unreadable.
EM_JS(int, th_storage_length, (const char* key), {
  try {
    var v = Module.thStorage.getItem(UTF8ToString(key));
    if (v === null || v === undefined) return -1;
    Module.thStorageValue = v;
    return v.length;
  } catch (e) {
    return -2;
  }
});

// Copies the value th_storage_length found, one byte per character. A character beyond 255
// cannot have been written by us; it becomes '?', which fails its line's check.
EM_JS(void, th_storage_copy, (char* out), {
  var v = Module.thStorageValue || "";
  for (var i = 0; i < v.length; i++) {
    var c = v.charCodeAt(i);
    HEAPU8[out + i] = c > 255 ? 63 : c;
  }
  Module.thStorageValue = null;
});

// 0 when stored; 1 when the browser refused (storage full or switched off meanwhile).
EM_JS(int, th_storage_put, (const char* key, const char* bytes, int length), {
  var parts = [];
  for (var i = 0; i < length; i += 8192) {
    parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 8192))));
  }
  try {
    Module.thStorage.setItem(UTF8ToString(key), parts.join(""));
    return 0;
  } catch (e) {
    return 1;
  }
});

EM_JS(int, th_storage_has, (const char* key), {
  try {
    return Module.thStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

}  // namespace

namespace th {

BrowserSaveBackend::BrowserSaveBackend(std::string key) : key_(std::move(key)) { th_storage_open(); }

SaveLoadResult BrowserSaveBackend::Load() {
  int length = th_storage_length(key_.c_str());
  if (length == -1) return {};
  if (length < 0) return {SaveLoadResult::Status::Failed, {}, "the browser's storage could not be read"};
  SaveLoadResult r;
  r.status = SaveLoadResult::Status::Loaded;
  r.bytes.resize(static_cast<size_t>(length));
  if (length > 0) th_storage_copy(r.bytes.data());
  return r;
}

bool BrowserSaveBackend::Put(const std::string& key, std::string_view bytes, std::string& error) const {
  if (th_storage_put(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) return true;
  error = "the browser refused to store " + key + " (storage full or switched off)";
  return false;
}

bool BrowserSaveBackend::Store(std::string_view bytes, std::string& error) { return Put(key_, bytes, error); }

std::string BrowserSaveBackend::KeepAside(std::string_view bytes, std::string& error) {
  for (int n = 1; n <= 10000; ++n) {
    std::string aside = key_ + ".damaged-" + std::to_string(n);
    if (th_storage_has(aside.c_str())) continue;
    return Put(aside, bytes, error) ? aside : "";
  }
  error = "too many damaged copies beside " + key_;
  return "";
}

std::string BrowserSaveBackend::Describe() const {
  return (th_storage_open() ? "memory storage " : "local storage ") + key_;
}

}  // namespace th

#endif  // __EMSCRIPTEN__
