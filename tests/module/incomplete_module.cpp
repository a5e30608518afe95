// A library that looks like the module but lacks the report export: the host must refuse it.
extern "C" __attribute__((visibility("default"))) void DBSync(void *, void *, void *) {}
extern "C" __attribute__((visibility("default"))) void LibExit() {}
