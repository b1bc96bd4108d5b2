// The Windows side of removals: snapshots of folder trees for the planner, the names an
// installation recorded, and carrying out a checked plan.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uInstaller.Product.ORVU.RemovalPlan.h"

class TZELIniFile;

// AFolder's tree as the program's walker finds it; empty when AFolder is itself a link.
TRemovalSnapshot SnapshotFolder(const std::u16string& AFolder);

// The names of section "Uninstall" of an "Uninstall.ini": keys "0" to Count-1. The count is
// bounded by the keys the section really holds, so a damaged count cannot stall the run.
std::vector<std::u16string> ReadRecordedNames(TZELIniFile& AIni);

// The recorded names of the installation in ADest (its "Uninstall.dat"), and whether it
// could be read.
bool ReadInstalledRecord(const std::u16string& ADest, std::vector<std::u16string>& ANames);

// The test of folders never removed, empty or not (the system's and the users' own
// folders), with those folders gathered once for one removal.
TRemovalProtectedTest ProtectedFromRemoval();

// Deletes the plan's files (SafeDeleteFile) and then removes its folders that are empty. A
// path that has become a link, or leads through one, since the snapshot is left alone.
// AStep runs after each file and each folder. A cancelled run stops before the next file
// or folder with ERunCancelled: each file is deleted whole or not at all.
void CarryOutRemovalPlan(const TRemovalPlan& APlan, const std::function<void()>& AStep = nullptr);
