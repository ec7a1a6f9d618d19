// A module that uses a function no loaded object defines: loading it with
// every symbol resolved must fail.
extern "C" int KTestNowhere(int);

extern "C" __attribute__((visibility("default"))) int KTestUsesNowhere(int x) { return KTestNowhere(x); }
