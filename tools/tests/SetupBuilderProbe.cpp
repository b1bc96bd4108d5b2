// A library that the setup builder's Windows test rewrites and then loads where the loader
// has to move it: the words it hands out come from a table of pointers, which is right only
// when the loader applied the base relocations.
namespace {
const char* const kWords[] = {"alpha", "beta", "gamma"};
}

extern "C" __declspec(dllexport) const char* ProbeWord(int AIndex) {
  return AIndex >= 0 && AIndex < 3 ? kWords[AIndex] : nullptr;
}
