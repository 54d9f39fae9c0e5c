#include "app/BrowserSaveBackend.h"

// The backend exists only in the WebAssembly build; the native program saves to a file.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

namespace {

// The page's local storage, or a stand-in in memory shared by every instance of the core in
// this page or process when there is none. A storage that is full still reads: it is kept, so
// the save in it is played on rather than taken for a fresh installation.
EM_JS(int, th_storage_open, (), {
  if (Module.thStorage) return Module.thStorage.memory ? 1 : 0;
  var st = null;
  try {
    if (typeof localStorage !== "undefined" && localStorage) {
      localStorage.getItem("thunderhold.save");  // throws where the page may not use storage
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
// cannot have been written by us; it becomes '?', which fails its line's check. Returns 1 when
// there was such a character; with keepOriginal the value itself is then kept as it was
// (Module.thStorageOriginal), for th_storage_put_original.
EM_JS(int, th_storage_copy, (char* out, int keepOriginal), {
  var v = Module.thStorageValue || "";
  var wide = 0;
  for (var i = 0; i < v.length; i++) {
    var c = v.charCodeAt(i);
    if (c > 255) wide = 1;
    HEAPU8[out + i] = c > 255 ? 63 : c;
  }
  if (keepOriginal) Module.thStorageOriginal = wide ? v : null;
  Module.thStorageValue = null;
  return wide;
});

// Stores the value kept by th_storage_copy, character for character, under key: 0, or 1 when the
// browser refused.
EM_JS(int, th_storage_put_original, (const char* key), {
  try {
    Module.thStorage.setItem(UTF8ToString(key), Module.thStorageOriginal);
    return 0;
  } catch (e) {
    return 1;
  }
});

// 0 when stored; 1 when the browser refused (storage full or switched off meanwhile); 2 when
// another tab holds the game (checkOwner: the save itself, not a copy kept aside).
EM_JS(int, th_storage_put, (const char* key, const char* bytes, int length, int checkOwner), {
  var st = Module.thStorage;
  var owner = Module.thOwner;
  if (checkOwner && owner) {
    try {
      var held = st.getItem("thunderhold.owner");
      if (held === null) {
        // The claim could not be stored when the tab took the game (storage full): try again.
        st.setItem("thunderhold.owner", owner);
        held = owner;
      }
      if (held !== owner) return 2;
    } catch (e) {
      return 1;
    }
  }
  var parts = [];
  for (var i = 0; i < length; i += 8192) {
    parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 8192))));
  }
  try {
    st.setItem(UTF8ToString(key), parts.join(""));
    return 0;
  } catch (e) {
    return 1;
  }
});

// Reads the value under key into out; false when there is none (or it cannot be read).
bool Get(const std::string& key, std::string& out) {
  int length = th_storage_length(key.c_str());
  if (length < 0) return false;
  out.resize(static_cast<size_t>(length));
  if (length > 0) th_storage_copy(out.data(), 0);
  return true;
}

}  // namespace

namespace th {

BrowserSaveBackend::BrowserSaveBackend(std::string key) : key_(std::move(key)) { th_storage_open(); }

SaveLoadResult BrowserSaveBackend::Load() {
  int length = th_storage_length(key_.c_str());
  if (length == -1) return {};
  if (length < 0) return {SaveLoadResult::Status::Failed, {}, "the browser's storage could not be read", {}};
  SaveLoadResult r;
  r.status = SaveLoadResult::Status::Loaded;
  r.bytes.resize(static_cast<size_t>(length));
  wideOriginal_ = length > 0 && th_storage_copy(r.bytes.data(), 1) != 0;
  if (wideOriginal_) loaded_ = r.bytes;
  return r;
}

bool BrowserSaveBackend::Put(const std::string& key, std::string_view bytes, bool checkOwner,
                             std::string& error) {
  switch (th_storage_put(key.c_str(), bytes.data(), static_cast<int>(bytes.size()), checkOwner ? 1 : 0)) {
    case 0:
      return true;
    case 2:
      error = "another tab has taken over the game";
      takenByAnotherTab_ = true;
      return false;
    default:
      error = "the browser refused to store " + key + " (storage full or switched off)";
      return false;
  }
}

bool BrowserSaveBackend::Store(std::string_view bytes, std::string& error) { return Put(key_, bytes, true, error); }

std::string BrowserSaveBackend::KeepAside(std::string_view bytes, std::string& error) {
  std::string earlier;
  for (int n = 1; n <= 10000; ++n) {
    std::string aside = key_ + ".damaged-" + std::to_string(n);
    if (Get(aside, earlier)) {
      if (earlier == bytes) return aside;  // this damage is kept already
      continue;
    }
    // The save as read held characters no byte can: the copy kept aside is the stored text itself.
    if (wideOriginal_ && bytes == loaded_) {
      if (th_storage_put_original(aside.c_str()) == 0) return aside;
      error = "the browser refused to store " + aside + " (storage full or switched off)";
      return "";
    }
    return Put(aside, bytes, false, error) ? aside : "";
  }
  error = "too many damaged copies beside " + key_;
  return "";
}

bool BrowserSaveBackend::InMemory() const { return th_storage_open() != 0; }

std::string BrowserSaveBackend::Describe() const {
  return (InMemory() ? "memory storage " : "local storage ") + key_;
}

}  // namespace th

#endif  // __EMSCRIPTEN__
