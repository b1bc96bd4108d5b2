// A program that only carries version information, written from VersionProbeInstall.xml by
// the build as the setup program's is; ShippedProgramTests reads it back through Windows.
int main() { return 0; }
