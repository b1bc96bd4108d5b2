// A program that only carries version information, written from VersionProbeInstall.xml by
// orvu-setup-builder as the setup program's is; ShippedProgramTests reads it back through
// Windows.
int main() { return 0; }
