// An update library that lacks the _SprVer entry.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 1;
}
