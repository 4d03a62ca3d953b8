// A converter library for the capture tests that lacks the click function.
extern "C" __attribute__((visibility("default"))) int QuintaryVersion() {
  return 1;
}
