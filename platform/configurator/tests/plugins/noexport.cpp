// A shared library in the plug-ins folder that is no plug-in: it lacks
// SetConvigService.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() { return 42; }
