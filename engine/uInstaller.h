// The program's entry sequence and the uninstaller's restart from the temporary folder.
#pragma once

#include <string>

// Runs the whole program: checks the product, creates the installer, moves an uninstaller
// out of its folder, chooses the language, then runs silently or through the wizard.
// Failures are shown in the error dialog captioned "Setup". Returns the exit code.
int InstallerMain();

// Copies the program and its data file to the temporary folder and starts the copy with
// /PATH="<the program's folder>".
void RestartUninstallerFromTemp();
// Copies AFileName into the temporary folder under its own name, scheduled for deletion
// at the next restart; returns the copy's path.
std::u16string CopyToTempFolder(const std::u16string& AFileName);
