// A library for the dynamic-loading tests: two exported functions, found by name.
extern "C" {

__attribute__((visibility("default"))) int MyOnClick(int value) {
  return value * 2 + 1;
}

// An address inside this library, for asking the library's file name.
__attribute__((visibility("default"))) const void* AddressInLibrary() {
  return reinterpret_cast<const void*>(&MyOnClick);
}
}
